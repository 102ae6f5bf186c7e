// Stopping every running Claude Code CLI before an update: find them, kill
// each one's process tree, wait up to 5 s for them to go, report.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/process_table.h"
#include "platform/repaint.h"
#include "platform/shared.h"
#include "watchers/ports/claude_install.h"

namespace orvane {

struct KillAllReport {
    std::size_t found = 0;     // Claude processes found at the start
    std::size_t survived = 0;  // of those, still running when the wait ended
    std::size_t killed() const { return found - survived; }
    bool operator==(const KillAllReport&) const = default;
};

// Absent while the job runs; set once when it has finished.
using KillAllJob = Shared<std::optional<KillAllReport>>;

// The strict test. A process is a Claude Code CLI when what it runs is a
// Claude Code install (is_claude_code_install), or when it runs below the
// shell of one of this program's tabs in which Claude Code ran our hook and
// its program or script is named claude. A program merely named claude is
// anyone's and is never stopped. A process below another accepted one is
// left to that one's tree kill and not counted again.
// hook_tab_shells: the shells of the tabs that hold a hook state.
std::vector<std::uint32_t> claude_cli_pids(const std::vector<platform::ProcessEntry>& processes,
                                           const std::vector<std::uint32_t>& hook_tab_shells = {},
                                           const ScriptResolver& resolve = resolve_script_path);

// Where the job gets the process table and how it kills a tree; the program
// passes the whole system's table and the process-tree kill.
using ProcessSource = std::function<std::vector<platform::ProcessEntry>()>;
// The start time is the one the scan saw; the kill re-checks it, so a
// process that took a Claude's id over meanwhile is left alone.
using TreeKiller = std::function<void(std::uint32_t pid, std::uint64_t start_time)>;

struct KillAllTiming {
    std::chrono::milliseconds wait{5000};
    std::chrono::milliseconds poll{200};
};

// The body of the kill-all thread; hook_tab_shells as for claude_cli_pids,
// taken when the job starts.
void kill_all_claude(KillAllJob job, platform::Repaint repaint, ProcessSource source, TreeKiller kill_tree,
                     std::vector<std::uint32_t> hook_tab_shells = {}, KillAllTiming timing = {});

// The system's own process table, as a source.
ProcessSource system_process_source();

}  // namespace orvane
