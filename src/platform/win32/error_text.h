// The system's own text for a Windows error code.
#pragma once
#include <string>

namespace orvane::platform {

// FormatMessageW's text without its closing line break, or "error <n>"
// when the system has none.
std::string error_text(unsigned long code);

}  // namespace orvane::platform
