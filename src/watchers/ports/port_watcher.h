// The "port-watcher" thread: every 1.5 s it attributes listening sockets and
// Claude processes to the tab whose shell they run under.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/process_table.h"
#include "platform/repaint.h"
#include "platform/shared.h"
#include "platform/tcp_table.h"
#include "watchers/ports/listening_port.h"

namespace orvane {

struct ProcessInfo {
    std::string name;
    std::optional<std::uint32_t> parent_pid;
    bool is_claude = false;
    std::uint64_t start_time = 0;  // 0 when the table could not read it
};
using ProcessMap = std::unordered_map<std::uint32_t, ProcessInfo>;

// (port, owning pid), sorted, each pair once.
using PortOwner = std::pair<std::uint16_t, std::uint32_t>;

// The loose test the port watcher uses: a process named claude*, a program
// whose file name is claude, a node running something with claude in an
// argument, or a Claude Code install (is_claude_code_install). It only marks
// ports and asks before a close, so it errs towards Claude; stopping every
// Claude uses the strict test.
bool is_claude_process(const platform::ProcessEntry& p);

ProcessMap process_map(const std::vector<platform::ProcessEntry>& processes);

// The listening (port, pid) pairs of the sockets; nothing at all when the
// table could not be read.
std::vector<PortOwner> listening_pairs(const platform::TcpSockets& sockets);

// The processes whose sockets can belong to a tab: the watched shells and
// everything up to 64 generations below them (a socket owned elsewhere is
// never attributed, so its owner is not looked for).
platform::OwnerCandidates owner_candidates(const PortWatchPids& watched,
                                           const std::vector<platform::ProcessEntry>& processes);

// What a watcher keeps from pass to pass, so that each pass reads only what
// changed.
struct PortScanTables {
    platform::ProcessTable processes;
    platform::TcpListenerTable listeners;
    // The last pass's shells (sorted) and the processes below them: only
    // those are read again while the shells stay the same, since a process
    // elsewhere cannot move below a shell.
    PortWatchPids watched;
    std::unordered_set<std::uint32_t> followed;
    // The shells (sorted) of the last full pass, made while none of them
    // had a child process. A shell without children can own a socket or be
    // a Claude process only through itself, so while the same shells still
    // have none, another pass would find what that one found: it is skipped.
    std::optional<PortWatchPids> idle_shells;
    std::uint64_t full_passes = 0;
};

struct Scan {
    ProcessMap processes;
    std::vector<PortOwner> listeners;
};
Scan scan_processes_and_listeners(PortScanTables& tables, const PortWatchPids& watched);

ListeningPorts ports_by_tab(const PortWatchPids& watched, const ProcessMap& processes,
                            const std::vector<PortOwner>& pairs);
ClaudeTabPids tabs_running_claude(const PortWatchPids& watched, const ProcessMap& processes);

// One pass over the shares; returns whether it replaced either of them (and
// then asked for one repaint). Skipped (nothing read but whether each shell
// has children) while no shell has a child and none has come or gone since
// the last full pass, which was made without children too.
bool port_watcher_pass(PortScanTables& tables, const Shared<PortWatchPids>& port_watch_pids,
                       const Shared<ListeningPorts>& listening_ports, const Shared<ClaudeTabPids>& claude_tab_pids,
                       const platform::Repaint& repaint);

// Starts the detached "port-watcher" thread; throws "spawn port watcher"
// when the thread cannot be started.
void start_port_watcher(Shared<PortWatchPids> port_watch_pids, Shared<ListeningPorts> listening_ports,
                        Shared<ClaudeTabPids> claude_tab_pids, platform::Repaint repaint);

// The thread's body; never returns.
[[noreturn]] void run_port_watcher(Shared<PortWatchPids> port_watch_pids, Shared<ListeningPorts> listening_ports,
                                   Shared<ClaudeTabPids> claude_tab_pids, platform::Repaint repaint);

}  // namespace orvane
