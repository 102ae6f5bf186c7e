#include "app/cli/command_line.h"

#include "version/version.h"
#include "platform/system.h"

namespace orvane {

std::vector<std::string> split_windows_command_line(std::string_view line) {
    std::vector<std::string> args;
    std::string cur;
    bool in_arg = false;  // a quote alone also makes an (empty) argument
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (in_arg) args.push_back(std::move(cur));
            cur.clear();
            in_arg = false;
            ++i;
            continue;
        }
        in_arg = true;
        if (c == '\\') {
            std::size_t n = 0;
            while (i < line.size() && line[i] == '\\') ++n, ++i;
            if (i < line.size() && line[i] == '"') {
                cur.append(n / 2, '\\');
                if (n % 2 == 1) {
                    cur += '"';
                    ++i;
                }
                // with an even count the quote is handled on the next turn
            } else {
                cur.append(n, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        cur += c;
        ++i;
    }
    if (in_arg) args.push_back(std::move(cur));
    return args;
}

std::string strip_verbatim_prefix(std::string path) {
    static constexpr std::string_view prefix = "\\\\?\\";
    std::size_t at = 0;
    while (path.compare(at, prefix.size(), prefix) == 0) at += prefix.size();
    return path.substr(at);
}

std::string start_folder_from_argument(const std::string& arg) {
    if (auto c = platform::canonical_path(arg)) return strip_verbatim_prefix(*c);
    return arg;
}

Mode mode_of(const std::vector<std::string>& args) {
    if (args.empty()) return Mode::Window;
    if (args[0] == "-V" || args[0] == "--version") return Mode::Version;
    if (args[0] == "hook") return Mode::Hook;
    return Mode::Window;
}

std::string version_line() { return std::string("orvane ") + kVersion; }

}  // namespace orvane
