// Killing a process and every descendant, the way `taskkill /PID n /T /F`
// does on Windows. The tree is collected from the process table's parent
// ids, and each process's start time is checked before it is killed, so a
// process id that was reused meanwhile is never hit. Where the system has
// sessions, a process that leads one (a tab's shell does) takes every
// process still in it along: one started in the background and handed to
// init, such as `(sleep 1000 &)`, is no longer a descendant but stays in the
// session. A kill takes effect asynchronously: the calls below return once
// every killed process has ended, or after two seconds at most.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::platform {

// Kills the tree rooted at `pid` and returns how many processes it killed.
// With `expected_start_time` (as process_start_time gives it), the root
// (and so its tree) is left alone unless its start time still matches. This
// process itself is never killed.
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
