/*
 * Writes the startup error text to standard error, adding a newline.
 */
#include "platform/startup_error.h"

#include <cstdio>

namespace orvane::platform {

void report_startup_error(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace orvane::platform
