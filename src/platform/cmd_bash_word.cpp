#include "platform/cmd_bash_word.h"

#include <cstring>

namespace orvane::platform {

std::string cmd_and_bash_word(std::string_view text) {
    bool plain = !text.empty();
    // c != 0 is needed because strchr also finds the terminating NUL, so a NUL byte would
    // otherwise count as plain.
    for (unsigned char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              (c != 0 && std::strchr("/._-:~+@", c) != nullptr)))
            plain = false;
    if (plain) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '$' || c == '`' || c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace orvane::platform
