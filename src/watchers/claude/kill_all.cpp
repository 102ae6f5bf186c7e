#include "watchers/claude/kill_all.h"

#include <algorithm>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace orvane {

namespace {

using ProcessIndex = std::unordered_map<std::uint32_t, const platform::ProcessEntry*>;

// The ancestors of a process, nearest first, at most 64 of them, stopping at
// a process missing from the table or a parent that is the process itself.
template <class F>
bool any_ancestor(const ProcessIndex& by_pid, const platform::ProcessEntry& p, F&& f) {
    const platform::ProcessEntry* cur = &p;
    for (int moves = 0; moves < 64 && cur->parent_pid && *cur->parent_pid != cur->pid; ++moves) {
        auto it = by_pid.find(*cur->parent_pid);
        if (it == by_pid.end()) return false;
        cur = it->second;
        if (f(*cur)) return true;
    }
    return false;
}

// A program or a script named claude.
bool named_claude(const platform::ProcessEntry& p) {
    const std::string exe = p.exe ? file_name_lower(*p.exe) : std::string();
    if (exe == "claude" || exe == "claude.exe") return true;
    for (std::size_t i = 1; i < p.cmdline.size() && i < 3; ++i) {
        const std::string arg = file_name_lower(p.cmdline[i]);
        if (arg == "claude" || arg == "claude.exe") return true;
    }
    return false;
}

}  // namespace

std::vector<std::uint32_t> claude_cli_pids(const std::vector<platform::ProcessEntry>& processes,
                                           const std::vector<std::uint32_t>& hook_tab_shells,
                                           const ScriptResolver& resolve) {
    ProcessIndex by_pid;
    by_pid.reserve(processes.size());
    for (const auto& p : processes) by_pid.emplace(p.pid, &p);
    const std::unordered_set<std::uint32_t> shells(hook_tab_shells.begin(), hook_tab_shells.end());
    auto in_hook_tab = [&](const platform::ProcessEntry& p) {
        return any_ancestor(by_pid, p, [&](const platform::ProcessEntry& a) { return shells.count(a.pid) != 0; });
    };
    std::unordered_set<std::uint32_t> accepted;
    for (const auto& p : processes) {
        if (!p.exe) continue;
        if (is_claude_code_install(p, resolve) || (named_claude(p) && !shells.count(p.pid) && in_hook_tab(p)))
            accepted.insert(p.pid);
    }
    std::vector<std::uint32_t> out;
    for (const auto& p : processes) {
        if (!accepted.count(p.pid)) continue;
        // The CLI's wrapper and the native program it starts are one Claude.
        if (any_ancestor(by_pid, p, [&](const platform::ProcessEntry& a) { return accepted.count(a.pid) != 0; }))
            continue;
        out.push_back(p.pid);
    }
    return out;
}

void kill_all_claude(KillAllJob job, platform::Repaint repaint, ProcessSource source, TreeKiller kill_tree,
                     std::vector<std::uint32_t> hook_tab_shells, KillAllTiming timing) {
    // A process is its id and its start time.
    using Found = std::vector<std::pair<std::uint32_t, std::uint64_t>>;
    auto scan = [&] {
        const std::vector<platform::ProcessEntry> table = source();
        Found out;
        for (auto pid : claude_cli_pids(table, hook_tab_shells))
            for (const auto& p : table)
                if (p.pid == pid) out.emplace_back(pid, p.start_time);
        return out;
    };
    const Found found = scan();
    for (auto [pid, start] : found) kill_tree(pid, start);
    Found left = found;
    auto deadline = std::chrono::steady_clock::now() + timing.wait;
    while (true) {
        const Found now_found = scan();
        // Only the processes found at the start count; a Claude started
        // meanwhile is neither waited for nor reported.
        std::erase_if(left, [&](const auto& p) {
            return std::find(now_found.begin(), now_found.end(), p) == now_found.end();
        });
        if (left.empty() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(timing.poll);
    }
    {
        std::lock_guard g(job->lock);
        job->value = KillAllReport{found.size(), left.size()};
    }
    repaint.request();
}

ProcessSource system_process_source() {
    auto table = std::make_shared<platform::ProcessTable>();
    return [table] {
        table->refresh();
        return table->processes();
    };
}

}  // namespace orvane
