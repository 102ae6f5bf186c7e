// The system's own command for a tree kill: taskkill /PID <pid> /T /F,
// started without a console window. kill_process_tree does the same itself,
// and also checks each process's creation time, which taskkill cannot; the
// command stays the reference for what that kill does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::platform {

std::vector<std::string> taskkill_command(std::uint32_t pid);

}  // namespace orvane::platform
