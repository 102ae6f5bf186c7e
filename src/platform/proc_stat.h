// Reading /proc/<pid>/stat: parent and start time of every process, so a
// process id can be told apart from a later process that reused it.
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
std::optional<std::uint64_t> process_start_time(std::uint32_t pid);
// Every process visible in /proc at the moment of the call.
std::vector<ProcStat> list_processes();

}  // namespace orvane::platform
