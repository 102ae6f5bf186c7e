/*
 * Writes text to standard output and flushes it at once, before anything else runs.
 */
#include "platform/console_output.h"

#include <cstdio>

namespace orvane::platform {

void write_to_parent_console(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace orvane::platform
