// What the port watcher shares with the interface and the activity guess.
#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/shared.h"

namespace orvane {

// A listening TCP port of a tab's process tree. The field order is the sort
// order of a tab's list.
struct ListeningPort {
    std::uint16_t port = 0;
    std::uint32_t pid = 0;          // the socket's owner, not the tab's shell
    std::string process_name;       // empty when the owner was not in the table
    bool is_claude = false;         // a Claude process lies between owner and shell
    // The owner's start time when it was in the table: a kill checks it
    // first, so a process that took the id over later is left alone.
    std::optional<std::uint64_t> start_time;

    auto operator<=>(const ListeningPort&) const = default;
};

// Tab shell pid → its ports; tabs without ports have no entry.
using ListeningPorts = std::map<std::uint32_t, std::vector<ListeningPort>>;
// Tab shell pids with a Claude Code process in their tree.
using ClaudeTabPids = std::set<std::uint32_t>;
// The tab shells the port watcher looks below, rewritten every frame.
using PortWatchPids = std::vector<std::uint32_t>;

}  // namespace orvane
