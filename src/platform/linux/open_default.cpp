#include "platform/open_default.h"

#include "platform/process.h"

namespace orvane::platform {

bool open_with_default_handler(const std::string& target) {
    // An argument vector: the target can never be read as a shell command or
    // as an option of xdg-open.
    if (target.empty() || target.front() == '-') return false;
    return spawn_detached({"xdg-open", target}).pid.has_value();
}

}  // namespace orvane::platform
