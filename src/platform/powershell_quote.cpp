#include "platform/powershell_quote.h"

namespace orvane::platform {

std::string powershell_single_quoted(std::string_view text) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+2018 to U+201B are E2 80 98 to E2 80 9B in UTF-8.
        if (text.compare(i, 2, "\xE2\x80") == 0 && i + 2 < text.size() &&
            static_cast<unsigned char>(text[i + 2]) >= 0x98 && static_cast<unsigned char>(text[i + 2]) <= 0x9B) {
            out.append(text.substr(i, 3));
            out.append(text.substr(i, 3));
            i += 2;
            continue;
        }
        out += text[i];
        if (text[i] == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

}  // namespace orvane::platform
