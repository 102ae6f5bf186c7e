/*
 * Attributes listening TCP sockets and Claude processes to the tab shells they run under. A pass
 * reads the watched shell pids and does nothing more while none has children. Otherwise it
 * refreshes the process table and the socket table for the processes below the shells. It then
 * walks each socket owner and each Claude process up its parent chain to the nearest shell. The
 * results replace the shared maps only when they differ, with one repaint per changed pass.
 */
#include "watchers/ports/port_watcher.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "platform/child_processes.h"
#include "platform/thread.h"
#include "watchers/ports/claude_install.h"
#include "text/unicode.h"

namespace orvane {

namespace {

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Cuts after the last / or backslash, so "/usr/bin/claude" gives "claude".
std::string_view last_component(std::string_view path) {
    auto cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

bool is_claude_process(const platform::ProcessEntry& p) {
    std::string name = text::to_lower_unicode(p.name);
    if (starts_with(name, "claude")) return true;
    std::string first = p.cmdline.empty() ? std::string() : text::to_lower_unicode(p.cmdline.front());
    // The program as started must be named exactly claude; a name such as "claude.exe" is left to
    // the other tests.
    if (last_component(first) == "claude") return true;
    // For node, claude anywhere in any argument, even inside a folder name, marks the process.
    if (starts_with(name, "node")) {
        for (const auto& arg : p.cmdline)
            if (text::to_lower_unicode(arg).find("claude") != std::string::npos) return true;
    }
    // Whatever the stop of every Claude would stop is marked too.
    return is_claude_code_install(p);
}

ProcessMap process_map(const std::vector<platform::ProcessEntry>& processes) {
    ProcessMap map;
    map.reserve(processes.size());
    // emplace keeps the first entry when a pid appears twice in the table.
    for (const auto& p : processes) map.emplace(p.pid, ProcessInfo{p.name, p.parent_pid, is_claude_process(p), p.start_time});
    return map;
}

std::vector<PortOwner> listening_pairs(const platform::TcpSockets& sockets) {
    std::vector<PortOwner> pairs;
    const auto* list = std::get_if<std::vector<platform::TcpSocket>>(&sockets);
    if (!list) return pairs;
    for (const auto& s : *list) {
        if (s.state != platform::TcpState::Listen) continue;
        for (auto pid : s.pids) pairs.emplace_back(s.local_port, pid);
    }
    // Sorting then unique leaves each pair once, e.g. two listening sockets on port 3000 owned by
    // pid 42 give one (3000, 42).
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

platform::OwnerCandidates owner_candidates(const PortWatchPids& watched,
                                           const std::vector<platform::ProcessEntry>& processes) {
    std::unordered_map<std::uint32_t, const platform::ProcessEntry*> by_pid;
    std::unordered_multimap<std::uint32_t, const platform::ProcessEntry*> children;
    by_pid.reserve(processes.size());
    children.reserve(processes.size());
    for (const auto& p : processes) {
        by_pid.emplace(p.pid, &p);
        // A self-parented entry is kept out of children so that it cannot become its own
        // descendant.
        if (p.parent_pid && *p.parent_pid != p.pid) children.emplace(*p.parent_pid, &p);
    }
    // Breadth first from every shell at once, so a process is reached at its
    // distance from the nearest shell above it, which is where its walk stops.
    platform::OwnerCandidates out;
    std::vector<std::uint32_t> level;
    for (auto pid : watched) {
        auto it = by_pid.find(pid);
        // emplace's flag is false for a pid already in out. So a shell listed twice is queued
        // once, and a pid met again below is not walked twice, which also ends cycles.
        if (it != by_pid.end() && out.emplace(pid, it->second->start_time).second) level.push_back(pid);
    }
    // The 64-level cap matches the 64 moves ports_by_tab allows, so every candidate's owner can
    // reach its shell.
    for (int depth = 1; depth <= 64 && !level.empty(); ++depth) {
        std::vector<std::uint32_t> next;
        for (auto parent : level) {
            auto [from, to] = children.equal_range(parent);
            for (auto it = from; it != to; ++it)
                if (out.emplace(it->second->pid, it->second->start_time).second) next.push_back(it->second->pid);
        }
        level = std::move(next);
    }
    return out;
}

Scan scan_processes_and_listeners(PortScanTables& tables, const PortWatchPids& watched) {
    PortWatchPids shells = watched;
    std::sort(shells.begin(), shells.end());
    shells.erase(std::unique(shells.begin(), shells.end()), shells.end());
    if (shells == tables.watched)
        tables.processes.refresh(tables.followed);
    else
        tables.processes.refresh();
    const auto& processes = tables.processes.processes();
    auto candidates = owner_candidates(shells, processes);
    // The followed set is rebuilt from this pass's candidates, so a next pass with the same shells
    // re-reads this pass's tree.
    tables.watched = std::move(shells);
    tables.followed.clear();
    for (const auto& [pid, start] : candidates) tables.followed.insert(pid);
    Scan scan;
    scan.processes = process_map(processes);
    scan.listeners = listening_pairs(tables.listeners.refresh(candidates));
    return scan;
}

namespace {

// Walks from pid up the parent chain to the nearest watched pid, making at
// most max_moves moves. Returns the watched pid and whether a Claude process
// was passed (the start and the watched one included).
std::optional<std::uint32_t> walk_to_tab(std::uint32_t pid, const std::unordered_set<std::uint32_t>& watched,
                                         const ProcessMap& processes, int max_moves, bool& is_claude) {
    is_claude = false;
    std::uint32_t cur = pid;
    for (int moves = 0;; ++moves) {
        auto it = processes.find(cur);
        // Claude is checked before the watched test so the shell itself counts. For example, 300
        // (Claude) → 200 → 100 (watched) returns 100 after two moves, with is_claude set.
        if (it != processes.end() && it->second.is_claude) is_claude = true;
        if (watched.count(cur)) return cur;
        // The walk ends at an unknown pid, no parent, a self-parent, or the move limit. With a
        // limit of 64, a pid 64 generations down still reaches its shell, while one 65 down does
        // not.
        if (it == processes.end() || !it->second.parent_pid || *it->second.parent_pid == cur || moves >= max_moves)
            return std::nullopt;
        cur = *it->second.parent_pid;
    }
}

}  // namespace

ListeningPorts ports_by_tab(const PortWatchPids& watched, const ProcessMap& processes,
                            const std::vector<PortOwner>& pairs) {
    std::unordered_set<std::uint32_t> w(watched.begin(), watched.end());
    ListeningPorts out;
    for (const auto& [port, pid] : pairs) {
        bool claude = false;
        auto tab = walk_to_tab(pid, w, processes, 64, claude);
        if (!tab) continue;
        auto it = processes.find(pid);
        ListeningPort lp{port, pid, it == processes.end() ? std::string() : it->second.name, claude};
        // A start time of 0 means it could not be read, so the port is left without one.
        if (it != processes.end() && it->second.start_time != 0) lp.start_time = it->second.start_time;
        auto& list = out[*tab];
        // Inserting at lower_bound keeps each tab's list in ListeningPort order and drops an equal
        // entry.
        auto at = std::lower_bound(list.begin(), list.end(), lp);
        if (at == list.end() || *at != lp) list.insert(at, std::move(lp));
    }
    return out;
}

ClaudeTabPids tabs_running_claude(const PortWatchPids& watched, const ProcessMap& processes) {
    std::unordered_set<std::uint32_t> w(watched.begin(), watched.end());
    ClaudeTabPids out;
    for (const auto& [pid, info] : processes) {
        if (!info.is_claude) continue;
        bool unused = false;
        // With 63 moves, only Claude processes at most 63 generations below a shell mark its tab.
        if (auto tab = walk_to_tab(pid, w, processes, 63, unused)) out.insert(*tab);
    }
    return out;
}

bool port_watcher_pass(PortScanTables& tables, const Shared<PortWatchPids>& port_watch_pids,
                       const Shared<ListeningPorts>& listening_ports, const Shared<ClaudeTabPids>& claude_tab_pids,
                       const platform::Repaint& repaint) {
    // The pass works on its own copy of the list.
    PortWatchPids watched = read_shared(port_watch_pids);
    // With no shells nothing is read, and both shares keep their last values.
    if (watched.empty()) return false;
    PortWatchPids shells = watched;
    std::sort(shells.begin(), shells.end());
    shells.erase(std::unique(shells.begin(), shells.end()), shells.end());
    const auto children = platform::have_children(shells);
    // When have_children gives no answer, childless is false and the pass runs in full.
    const bool childless = children && std::none_of(children->begin(), children->end(), [](bool b) { return b; });
    if (childless && tables.idle_shells == shells) return false;
    // Any child clears the mark, so the next childless pass runs in full once before skipping
    // resumes.
    if (childless) tables.idle_shells = std::move(shells);
    else tables.idle_shells.reset();
    ++tables.full_passes;
    Scan scan = scan_processes_and_listeners(tables, watched);
    auto ports = ports_by_tab(watched, scan.processes, scan.listeners);
    auto claude = tabs_running_claude(watched, scan.processes);
    bool changed = replace_if_changed(listening_ports, std::move(ports));
    // The Claude share is replaced first in the ||, so it is updated even when the ports changed.
    changed = replace_if_changed(claude_tab_pids, std::move(claude)) || changed;
    if (changed) repaint.request();
    return changed;
}

void run_port_watcher(Shared<PortWatchPids> port_watch_pids, Shared<ListeningPorts> listening_ports,
                      Shared<ClaudeTabPids> claude_tab_pids, platform::Repaint repaint) {
    PortScanTables tables;
    while (true) {
        port_watcher_pass(tables, port_watch_pids, listening_ports, claude_tab_pids, repaint);
        // The sleep follows each pass, so passes start 1.5 s plus a pass's own time apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
}

void start_port_watcher(Shared<PortWatchPids> port_watch_pids, Shared<ListeningPorts> listening_ports,
                        Shared<ClaudeTabPids> claude_tab_pids, platform::Repaint repaint) {
    try {
        // [=] copies the shares and the repaint handle into the thread.
        platform::start_named_thread("port-watcher", [=] {
            run_port_watcher(port_watch_pids, listening_ports, claude_tab_pids, repaint);
        });
    } catch (const std::system_error&) {
        throw std::runtime_error("spawn port watcher");
    }
}

}  // namespace orvane
