/*
 * Always false on Linux: no command here is treated as such a launcher.
 */
#include "platform/wsl.h"

namespace orvane::platform {

bool is_wsl_launcher(const std::string&) { return false; }

}  // namespace orvane::platform
