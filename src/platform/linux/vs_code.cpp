#include "platform/open_default.h"

#include "platform/process.h"

namespace orvane::platform {

bool open_in_vs_code(const std::string& folder) {
    ProcessOptions opts;
    opts.cwd = folder;
    // The folder is only the working folder, so nothing of it is ever read
    // as a command or an option.
    return spawn_detached({"code", "."}, opts).pid.has_value();
}

}  // namespace orvane::platform
