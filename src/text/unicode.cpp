/*
 * Validates and decodes UTF-8 one sequence at a time: sequence_at checks a lead byte and its
 * continuation bytes against the well-formed ranges, and decode_at turns a checked sequence into a
 * code point. utf8_lossy replaces what fails the check with U+FFFD. without_controls runs
 * utf8_lossy first, so every later decode is valid, then blanks control and direction-changing
 * characters. trim_unicode_space walks inward from both ends with the same check.
 */
#include "text/unicode.h"

#include <algorithm>

#include "text/system_lower_case.h"

namespace orvane::text {

namespace {

// Length of the valid sequence at i, 0 when it is invalid; `bad` is then the
// length of the maximal invalid prefix to replace.
std::size_t sequence_at(std::string_view s, std::size_t i, std::size_t& bad) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = b(i);
    bad = 1;
    if (lead < 0x80) return 1;
    std::size_t len;
    // The narrower second-byte ranges reject overlong forms after E0 and F0, surrogates after ED
    // and code points above U+10FFFF after F4.
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= s.size()) return 0;
        unsigned char c = b(i + k);
        bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
        if (!ok) return 0;
        // bad counts the lead and each continuation accepted so far: for E2 82 41, k = 1 accepts
        // 82 and sets bad to 2, then k = 2 rejects 41, so E2 82 become one U+FFFD and 41 is read
        // again.
        bad = k + 1;
    }
    return len;
}

// Checks nothing, so len must come from sequence_at; for example C3 A9 gives (0x03 << 6) | 0x29 =
// 0xE9.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t len) {
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
    switch (len) {
        case 1: return b(i);
        case 2: return ((b(i) & 0x1F) << 6) | (b(i + 1) & 0x3F);
        case 3: return ((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
        default:
            return ((b(i) & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
    }
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t bad = 1;
        std::size_t len = sequence_at(bytes, i, bad);
        if (len) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // The bytes that began a sequence correctly are replaced together;
            // the byte that broke it starts afresh.
            i += bad;
        }
    }
    return out;
}

std::string without_controls(std::string_view text) {
    // Validating first lets the loop decode without checks, and because a control is replaced
    // whole, the output stays valid UTF-8.
    const std::string valid = utf8_lossy(text);
    std::string out;
    out.reserve(valid.size());
    const std::string_view v = valid;
    for (std::size_t i = 0; i < v.size();) {
        std::size_t bad = 1;
        const std::size_t len = sequence_at(v, i, bad);  // valid by now: never 0
        const char32_t c = decode_at(v, i, len);
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || c == 0x061c ||
                             c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
        if (control) out += "\xEF\xBF\xBD";
        else out.append(v.substr(i, len));
        i += len;
    }
    return out;
}

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t bad;
        // An invalid sequence stops the trim, so it and everything after it stay.
        std::size_t len = sequence_at(text, start, bad);
        if (!len || !is_unicode_space(decode_at(text, start, len))) break;
        start += len;
    }
    std::size_t end = text.size();
    while (end > start) {
        // Step back to the start of the last character.
        std::size_t k = end - 1;
        while (k > start && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) --k;
        std::size_t bad;
        std::size_t len = sequence_at(text, k, bad);
        // The sequence found at k must end exactly at end; a stray continuation byte or a shorter
        // sequence there stops the trim instead of cutting inside a character.
        if (len != end - k || !is_unicode_space(decode_at(text, k, len))) break;
        end = k;
    }
    return text.substr(start, end - start);
}

std::string to_lower_unicode(std::string_view text) {
    // ASCII text, by far the most common, needs no conversion.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Empty text counts as ASCII and comes back empty; text with any byte of 0x80 or more goes
        // to system_lower_case whole, ASCII part included.
        std::string out(text);
        for (auto& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return system_lower_case(text);
}

}  // namespace orvane::text
