#include "platform/powershell_quote.h"

namespace orvane::platform {

std::string powershell_single_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

}  // namespace orvane::platform
