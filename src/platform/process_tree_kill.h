// Killing a process and every descendant, the way `taskkill /PID n /T /F`
// does on Windows. When the process leads a session (a tab's shell does),
// every process still in that session goes too: one started in the
// background and left to init, such as `(sleep 1000 &)`, is no longer a
// descendant but stays in the session. Processes are found through /proc; each one is stopped
// first, so none can start new children while the tree is collected, then all
// are killed. Signals go through pidfds opened after checking each process's
// start time, so a process id that was reused is never hit.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

// The Windows command with the same effect: taskkill /PID <pid> /T /F.
std::vector<std::string> taskkill_command(std::uint32_t pid);

// Kills the tree rooted at `pid` and returns how many processes it killed.
// With `expected_start_time`, the root (and so its tree) is left alone unless
// its start time still matches. This process itself is never signalled.
std::size_t kill_process_tree(std::uint32_t pid, std::optional<std::uint64_t> expected_start_time = std::nullopt);

// Several trees at once, as the end of the program needs: one reading of
// the process table per round serves them all. Returns how many it killed.
struct TreeRoot {
    std::uint32_t pid = 0;
    std::optional<std::uint64_t> start_time;
};
std::size_t kill_process_trees(const std::vector<TreeRoot>& roots);

// The same on a detached thread: returns at once, leaves nothing to reap.
void start_process_tree_kill(std::uint32_t pid, std::optional<std::uint64_t> expected_start_time = std::nullopt);

}  // namespace orvane::platform
