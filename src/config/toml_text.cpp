/*
 * Builds TOML text by hand. Strings and keys pass through one escaper, so every quoted key and
 * value is a single line of UTF-8. Floats are written in a form that parses back to the same
 * 32-bit value and is never mistaken for an integer.
 */
#include "config/toml_text.h"

#include <charconv>
#include <cmath>

#include "text/unicode.h"

namespace orvane {

std::string toml_quoted(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // Each byte of the lossy UTF-8 copy is handled on its own. Bytes of 0x80 and above are never
    // escaped and are copied as they are, so multi-byte characters pass through whole.
    for (const char byte : text::utf8_lossy(s)) {
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xf];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

std::string toml_key(std::string_view key) {
    // An empty key starts as not bare, so it is written quoted as "".
    bool bare = !key.empty();
    for (char c : key)
        bare = bare && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-');
    return bare ? std::string(key) : toml_quoted(key);
}

std::string toml_float(float f) {
    if (std::isnan(f)) return std::signbit(f) ? "-nan" : "nan";
    if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
    char buf[64];
    // Fixed notation without a precision gives the shortest digits that round-trip, with no
    // exponent. For example, 1e10f becomes 10000000000 and then 10000000000.0.
    const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    std::string out(buf, r.ptr);
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
}

}  // namespace orvane
