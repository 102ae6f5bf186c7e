/*
 * Builds text for PowerShell: single-quoted literals, a prelude for web requests, and the base64
 * of a script's UTF-16LE bytes. The encoder first splits the UTF-8 into code points, turning bad
 * bytes into U+FFFD, then writes each one as little-endian UTF-16 units.
 */
#include "platform/powershell_quote.h"

#include <cstdint>
#include <vector>

namespace orvane::platform {

std::string powershell_single_quoted(std::string_view text) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+2018 to U+201B are E2 80 98 to E2 80 9B in UTF-8.
        if (text.compare(i, 2, "\xE2\x80") == 0 && i + 2 < text.size() &&
            static_cast<unsigned char>(text[i + 2]) >= 0x98 && static_cast<unsigned char>(text[i + 2]) <= 0x9B) {
            // The curly quote is written twice, as the ASCII apostrophe is, so that "it's" becomes
            // 'it''s'.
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

std::string powershell_request_prelude() {
    // Turns off progress output, makes console output UTF-8 without a byte order mark, and adds
    // TLS 1.2 to the allowed protocols by bitwise or.
    return "$ProgressPreference='SilentlyContinue'; "
           "[Console]::OutputEncoding=New-Object System.Text.UTF8Encoding $false; "
           "[Net.ServicePointManager]::SecurityProtocol=[Net.ServicePointManager]::SecurityProtocol -bor "
           "[Net.SecurityProtocolType]::Tls12; ";
}

namespace {
// The code points of UTF-8 text, U+FFFD for each byte that starts no valid sequence.
std::vector<char32_t> code_points(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
        // continuation byte or any other byte gives 0.
        const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cb = static_cast<unsigned char>(s[i + k]);
            ok = (cb & 0xc0) == 0x80;
            c = (c << 6) | (cb & 0x3f);
        }
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // Overlong forms, values past U+10FFFF and surrogates are refused. E.g. C0 80 decodes to
        // 0, below 0x80, so it gives U+FFFD and decoding resumes one byte on.
        if (ok && (c < kLeast[len] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))) ok = false;
        out.push_back(ok ? c : U'\ufffd');
        i += ok ? len : 1;
    }
    return out;
}
}  // namespace

std::string powershell_encoded_command(std::string_view script) {
    std::vector<std::uint8_t> bytes;
    for (char32_t c : code_points(script)) {
        auto unit = [&](std::uint32_t u) {
            bytes.push_back(static_cast<std::uint8_t>(u & 0xff));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        // Code points past U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
        // D83D then DE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3ff));
        } else {
            unit(c);
        }
    }
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each three bytes give four digits, and a short last group is padded with '='; e.g. "a" is 61
    // 00 and encodes as YQA=.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

}  // namespace orvane::platform
