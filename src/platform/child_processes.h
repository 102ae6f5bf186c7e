// Whether processes have child processes, asked cheaply: one small read per
// process on Linux, one process snapshot for all of them on Windows.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::platform {

// For each of `pids`, whether it has at least one child process now; a
// process that has ended has none. Absent when the system cannot tell.
std::optional<std::vector<bool>> have_children(const std::vector<std::uint32_t>& pids);

}  // namespace orvane::platform
