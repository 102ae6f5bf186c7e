// When a process started, as the system counts it (clock ticks since boot
// on Linux, the creation time as a FILETIME on Windows). With its id it tells
// a process apart from a later one that reused the id.
#pragma once
#include <cstdint>
#include <optional>

namespace orvane::platform {

// Absent when no process has that id or it cannot be asked.
std::optional<std::uint64_t> process_start_time(std::uint32_t pid);

}  // namespace orvane::platform
