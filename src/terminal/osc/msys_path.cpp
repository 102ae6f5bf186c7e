/*
 * Turns an MSYS drive path into a Windows one: the letter after the first slash becomes an
 * upper-case drive, and the rest keeps its text with slashes turned to backslashes.
 */
#include "terminal/osc/msys_path.h"

namespace orvane::term {

std::optional<std::string> windows_path_from_msys(std::string_view path) {
    if (path.size() < 2 || path[0] != '/') return std::nullopt;
    const char drive = path[1];
    if (!((drive >= 'a' && drive <= 'z') || (drive >= 'A' && drive <= 'Z'))) return std::nullopt;
    // "/cd/x" names a folder, not drive C; "/c" alone gives "C:\".
    if (path.size() > 2 && path[2] != '/') return std::nullopt;
    std::string out;
    out += static_cast<char>(drive >= 'a' ? drive - 'a' + 'A' : drive);
    out += ":\\";
    for (char c : path.substr(path.size() > 2 ? 3 : 2)) out += c == '/' ? '\\' : c;
    return out;
}

}  // namespace orvane::term
