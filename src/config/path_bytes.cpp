/*
 * Converts raw path bytes to UTF-8 text and back. The escaper walks the input one UTF-8 sequence
 * at a time, copying valid ones and doubling backslashes, and writes each remaining byte as \xHH
 * in upper-case hex. The unescaper undoes exactly those two forms, so the bytes 'a', 0xFF, 'b'
 * become a\xFFb and come back unchanged.
 */
#include "config/path_bytes.h"

#include "config/utf8.h"

namespace orvane {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string escape_path_bytes(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t n = utf8::sequence_length(bytes, i)) {
            if (bytes[i] == '\\') out += "\\\\";
            else out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        const auto b = static_cast<unsigned char>(bytes[i++]);
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 0xf];
    }
    return out;
}

std::optional<std::string> unescape_path_bytes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        // At least three characters must follow the backslash: for the three-character text \x4, i
        // + 3 equals the size and the whole text is rejected.
        if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
        const int hi = hex_value(text[i + 2]), lo = hex_value(text[i + 3]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 3;
    }
    return out;
}

}  // namespace orvane
