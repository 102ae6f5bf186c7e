#include "terminal/view/paste.h"

namespace orvane::view {

std::string paste_bytes(std::string_view text, bool bracketed) {
    std::string out;
    out.reserve(text.size() + 12);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\r';
            ++i;
        } else if (c == '\n') {
            out += '\r';
        } else {
            out += c;
        }
    }
    if (!bracketed) return out;
    static constexpr std::string_view end_marker = "\x1b[201~";
    // Removing one marker can join the pieces around it into a new one, so
    // repeat until none is left.
    for (std::size_t at; (at = out.find(end_marker)) != std::string::npos;) out.erase(at, end_marker.size());
    return "\x1b[200~" + out + std::string(end_marker);
}

}  // namespace orvane::view
