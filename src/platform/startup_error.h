// Why the window could not open, told where the user will see it: standard
// error on Linux, which a desktop or a terminal shows; on Windows, where a
// GUI program's standard error goes nowhere unless redirected, a message box
// as well.
#pragma once
#include <string>

namespace orvane::platform {

// Returns once the user has read it (the message box is closed).
void report_startup_error(const std::string& text);

}  // namespace orvane::platform
