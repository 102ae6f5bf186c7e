/*
 * Picks the run mode from the first argument and turns a start-folder argument into a canonical
 * path without the verbatim prefix.
 */
#include "app/cli/command_line.h"

#include "version/version.h"
#include "platform/system.h"

namespace orvane {

std::string strip_verbatim_prefix(std::string path) {
    static constexpr std::string_view prefix = "\\\\?\\";
    std::size_t at = 0;
    while (path.compare(at, prefix.size(), prefix) == 0) at += prefix.size();
    return path.substr(at);
}

std::string start_folder_from_argument(const std::string& arg) {
    // A path that cannot be made canonical is kept as given.
    if (auto c = platform::canonical_path(arg)) return strip_verbatim_prefix(*c);
    return arg;
}

Mode mode_of(const std::vector<std::string>& args) {
    // Only the first argument decides the mode; any other value opens the window.
    if (args.empty()) return Mode::Window;
    if (args[0] == "-V" || args[0] == "--version") return Mode::Version;
    if (args[0] == "hook") return Mode::Hook;
    return Mode::Window;
}

std::string version_line() { return std::string("orvane ") + kVersion; }

}  // namespace orvane
