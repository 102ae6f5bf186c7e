#include "platform/open_default.h"

#include "platform/process.h"

namespace orvane::platform {

bool open_in_vs_code(const std::string& folder) {
    ProcessOptions opts;
    opts.cwd = folder;
    // `code` is a batch file, which only cmd can start; the folder is only
    // the working folder, never part of the command line.
    return spawn_detached({"cmd", "/C", "code", "."}, opts).pid.has_value();
}

}  // namespace orvane::platform
