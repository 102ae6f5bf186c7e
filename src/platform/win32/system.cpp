#include "platform/system.h"

namespace orvane::platform {

std::string fallback_shell() { return "cmd.exe"; }

const char* release_os() { return "windows"; }

}  // namespace orvane::platform
