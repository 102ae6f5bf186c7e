// Reading /proc/<pid>/stat: parent, state, session and start time of every
// process (the start time in clock ticks after boot, field 22).
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::platform {

struct ProcStat {
    std::uint32_t pid = 0;
    std::uint32_t ppid = 0;
    char state = '?';             // R, S, D, Z, T, ...
    std::uint64_t start_time = 0; // clock ticks after boot
    std::uint32_t session = 0;    // process id of the session's leader
};

std::optional<ProcStat> read_proc_stat(std::uint32_t pid);
// Every process visible in /proc at the moment of the call.
std::vector<ProcStat> list_processes();

}  // namespace orvane::platform
