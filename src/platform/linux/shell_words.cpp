#include "platform/shell_words.h"

#include <algorithm>
#include <cstring>

namespace orvane::platform {

namespace {

bool is_control(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

}  // namespace

// Between double quotes, unless the path holds a character that a POSIX
// shell still interprets there (" $ ` \ !) or a control character: then
// single quotes (' written as '\'', a control character as '$'\xHH'').
std::string quoted_dropped_path(const std::string& p) {
    const bool plain = p.find_first_of("\"$`\\!") == std::string::npos && std::none_of(p.begin(), p.end(), is_control);
    if (plain) return '"' + p + '"';
    std::string out = "'";
    for (char c : p) {
        if (c == '\'') {
            out += "'\\''";
        } else if (is_control(c)) {
            // Never typed as itself: a line end or a line-editing key in a
            // name would act on the shell's line.
            static constexpr char hex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(c);
            out += "'$'\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
            out += "''";
        } else {
            out += c;
        }
    }
    return out + '\'';
}

// Claude Code runs hook commands through sh: a path of plain characters
// stays as it is, any other is single-quoted.
std::string hook_exe_path(const std::filesystem::path& exe_path) {
    const std::string& exe = exe_path.native();
    bool plain = !exe.empty();
    for (unsigned char c : exe) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  std::strchr("/._-+,:@%=", c) != nullptr;
        if (!ok || c == 0) {
            plain = false;
            break;
        }
    }
    if (plain) return exe;
    std::string out = "'";
    for (char c : exe) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += "'";
    return out;
}

}  // namespace orvane::platform
