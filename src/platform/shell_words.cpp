/*
 * Joins each dropped path, quoted, into one space-separated line; no paths gives an empty string.
 */
#include "platform/shell_words.h"

namespace orvane::platform {

std::string dropped_files_bytes(const std::vector<std::string>& paths) {
    std::string out;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i) out += ' ';
        out += quoted_dropped_path(paths[i]);
    }
    return out;
}

}  // namespace orvane::platform
