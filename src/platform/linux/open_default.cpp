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

namespace orvane::platform {

// xdg-open falls back on its own (to a browser or the desktop's editor).
TextFileOpen open_text_file(const std::string& path) {
    TextFileOpen r;
    r.opened = open_with_default_handler(path);
    return r;
}

}  // namespace orvane::platform
