#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/process.h"

namespace orvane::platform {

ProgramPath find_program(const std::string& name) {
    ProgramPath found;
    if (name.empty()) {
        found.error = ENOENT;
        return found;
    }
    if (name.find('/') != std::string::npos) {
        found.path = name;
        return found;
    }
    // The C library's own default when PATH is unset.
    const char* env = ::getenv("PATH");
    std::string_view entries = env ? env : "/bin:/usr/bin";
    bool denied = false;
    while (true) {
        const std::size_t colon = entries.find(':');
        const std::string_view entry = entries.substr(0, colon);
        // An empty or relative entry means a folder that depends on where
        // the program stands, which a tab's output or an archive can choose.
        if (!entry.empty() && entry.front() == '/') {
            std::string candidate(entry);
            if (candidate.back() != '/') candidate += '/';
            candidate += name;
            struct stat st {};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                if (::access(candidate.c_str(), X_OK) == 0) {
                    found.path = std::move(candidate);
                    return found;
                }
                denied = true;
            }
        }
        if (colon == std::string_view::npos) break;
        entries.remove_prefix(colon + 1);
    }
    found.error = denied ? EACCES : ENOENT;
    return found;
}

}  // namespace orvane::platform
