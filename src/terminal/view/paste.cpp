#include "terminal/view/paste.h"

#include <algorithm>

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

namespace {

bool is_control(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

}  // namespace

std::string dropped_files_bytes(const std::vector<std::string>& paths) {
    std::string out;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i) out += ' ';
        const std::string& p = paths[i];
        const bool plain = p.find_first_of("\"$`\\!") == std::string::npos &&
                           std::none_of(p.begin(), p.end(), is_control);
        if (plain) {
            out += '"';
            out += p;
            out += '"';
            continue;
        }
        out += '\'';
        for (char c : p) {
            if (c == '\'') {
                out += "'\\''";
            } else if (is_control(c)) {
                // Never typed as itself: a line end or a line-editing key
                // in a name would act on the shell's line.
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
        out += '\'';
    }
    return out;
}

}  // namespace orvane::view
