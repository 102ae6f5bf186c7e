/*
 * Unicode helpers for UTF-8 text. Lower-casing has an ASCII fast path and falls back to ICU's
 * root-locale rules. Trimming removes white space at both ends with a small decoder that stops at
 * the first malformed sequence.
 */
#include "watchers/common/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <optional>

namespace orvane {

std::string to_lower_unicode(std::string_view utf8) {
    bool ascii = true;
    for (unsigned char c : utf8)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    std::string out;
    if (ascii) {  // the common case, without ICU's conversions
        out.assign(utf8);
        for (auto& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    auto s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // The root locale gives the same mapping whatever the process's default locale is.
    s.toLower(icu::Locale::getRoot());
    s.toUTF8String(out);
    return out;
}

namespace {

// These are the characters with Unicode's White_Space property.
bool is_space(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

// Decodes one well-formed UTF-8 sequence at s[i]; its length goes to len.
std::optional<std::uint32_t> decode_at(std::string_view s, std::size_t i, std::size_t& len) {
    auto b = static_cast<unsigned char>(s[i]);
    std::uint32_t c;
    if (b < 0x80) {
        len = 1;
        return b;
    } else if ((b & 0xe0) == 0xc0) {
        len = 2, c = b & 0x1f;
    } else if ((b & 0xf0) == 0xe0) {
        len = 3, c = b & 0x0f;
    } else if ((b & 0xf8) == 0xf0) {
        len = 4, c = b & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence that would run past the end fails instead of reading out of range.
    if (i + len > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
        auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xc0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits. For E2 80 A8, the lead gives 0x2, then 0x80 after
        // 80, then 0x2028 after A8.
        c = (c << 6) | (cb & 0x3f);
    }
    return c;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view s) {
    std::size_t start = 0, len = 0;
    while (start < s.size()) {
        auto c = decode_at(s, start, len);
        // A malformed byte ends the trim just as a non-space does.
        if (!c || !is_space(*c)) break;
        start += len;
    }
    s.remove_prefix(start);
    // Scan back to the start of the last sequence each time.
    while (!s.empty()) {
        std::size_t i = s.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80 && s.size() - i < 4) --i;
        auto c = decode_at(s, i, len);
        // The sequence found must end exactly at the string's end; otherwise stray continuation
        // bytes there stop the trim.
        if (!c || i + len != s.size() || !is_space(*c)) break;
        s.remove_suffix(len);
    }
    return s;
}

}  // namespace orvane
