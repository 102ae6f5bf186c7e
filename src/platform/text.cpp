/*
 * Trims Unicode white space from both ends of UTF-8 text, decoding forward from the front and
 * backward from the end; an invalid sequence stops either side.
 */
#include "platform/text.h"

namespace orvane {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Decodes the code point starting at s[i]; len 0 when the bytes are not valid.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) {
    auto b = static_cast<unsigned char>(s[i]);
    // Length from the lead byte: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4, and a
    // continuation byte 0; for example 0xE2 >> 4 is 14, so 3.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    len = 0;
    if (n == 0 || i + n > s.size()) return 0;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb >> 6) != 2) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    len = n;
    return c;
}

// Start of the code point that ends at s[end - 1]: walk back over
// continuation bytes.
std::size_t start_before(std::string_view s, std::size_t end) {
    std::size_t i = end - 1;
    while (i > 0 && end - i < 4 && (static_cast<unsigned char>(s[i]) >> 6) == 2) --i;
    return i;
}

}  // namespace

std::string_view trim_white_space(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t len;
        char32_t c = decode_at(s, begin, len);
        if (len == 0 || !is_white_space(c)) break;
        begin += len;
    }
    std::size_t end = s.size();
    while (end > begin) {
        std::size_t start = start_before(s, end);
        std::size_t len;
        char32_t c = decode_at(s, start, len);
        // A decode that does not end exactly at end, such as one followed by stray continuation
        // bytes, stops the trim.
        if (len == 0 || start + len != end || !is_white_space(c)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

}  // namespace orvane
