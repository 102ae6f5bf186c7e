// The "port-watcher" thread: every 1.5 s it attributes listening sockets and
// Claude processes to the tab whose shell they run under.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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
};
using ProcessMap = std::unordered_map<std::uint32_t, ProcessInfo>;

// (port, owning pid), sorted, each pair once.
using PortOwner = std::pair<std::uint16_t, std::uint32_t>;

// The loose test the port watcher uses: a process named claude*, a program
// whose file name is claude, a node running something with claude in an
// argument, or the native build's versioned executable.
bool is_claude_process(const platform::ProcessEntry& p);

ProcessMap process_map(const std::vector<platform::ProcessEntry>& processes);

// The listening (port, pid) pairs of the sockets; nothing at all when the
// table could not be read.
std::vector<PortOwner> listening_pairs(const std::variant<std::vector<platform::TcpSocket>, platform::TcpTableError>& sockets);

struct Scan {
    ProcessMap processes;
    std::vector<PortOwner> listeners;
};
Scan scan_processes_and_listeners(platform::ProcessTable& table);

ListeningPorts ports_by_tab(const PortWatchPids& watched, const ProcessMap& processes,
                            const std::vector<PortOwner>& pairs);
ClaudeTabPids tabs_running_claude(const PortWatchPids& watched, const ProcessMap& processes);

// One pass over the shares; returns whether it replaced either of them (and
// then asked for one repaint).
bool port_watcher_pass(platform::ProcessTable& table, const Shared<PortWatchPids>& port_watch_pids,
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
