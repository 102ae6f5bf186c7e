/*
 * Builds the taskkill argument list that forcibly ends a process together with its descendants.
 */
#include "platform/win32/taskkill_command.h"

namespace orvane::platform {

std::vector<std::string> taskkill_command(std::uint32_t pid) {
    return {"taskkill", "/PID", std::to_string(pid), "/T", "/F"};
}

}  // namespace orvane::platform
