/*
 * Converts 16-byte UUIDs to and from text and makes random version 4 ones. parse_uuid picks a form
 * by length alone, strips the braces or the "urn:uuid:" prefix, and hands the rest to
 * parse_digits, which fills the bytes two hex digits at a time. format_uuid writes the hyphenated
 * lower-case form that parse_uuid reads back.
 */
#include "integration/uuid.h"

#include "platform/random.h"

namespace orvane {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 32 hex digits, with hyphens at 8, 13, 18 and 23 when `hyphens`.
std::optional<Uuid> parse_digits(std::string_view s, bool hyphens) {
    // Checking the length first keeps n at 31 or less, so id[n / 2] stays inside the 16 bytes: 32
    // digits bare, or 36 characters minus 4 hyphens.
    if (s.size() != (hyphens ? 36u : 32u)) return std::nullopt;
    Uuid id{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
            if (s[i] != '-') return std::nullopt;
            continue;
        }
        int v = hex_value(s[i]);
        if (v < 0) return std::nullopt;
        // An even n fills the high nibble and an odd n the low one; id starts zeroed, so OR is
        // enough. For "3f": n=0 gives 0x30, then n=1 gives 0x3f.
        id[n / 2] = static_cast<std::uint8_t>(id[n / 2] | (n % 2 ? v : v << 4));
        ++n;
    }
    return id;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::optional<Uuid> parse_uuid(std::string_view t) {
    // 38 is the 36-character form plus two braces, and 45 is that form plus the 9-character
    // prefix.
    switch (t.size()) {
        case 32: return parse_digits(t, false);
        case 36: return parse_digits(t, true);
        case 38:
            if (t.front() != '{' || t.back() != '}') return std::nullopt;
            return parse_digits(t.substr(1, 36), true);
        case 45:
            // The prefix is compared ignoring ASCII case, so "URN:UUID:" is accepted too.
            if (!iequals_ascii(t.substr(0, 9), "urn:uuid:")) return std::nullopt;
            return parse_digits(t.substr(9), true);
        default: return std::nullopt;
    }
}

std::string format_uuid(const Uuid& id) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give 8-4-4-4-12 digit groups, the hyphen positions
        // 8, 13, 18 and 23 that parse_digits expects.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[id[i] >> 4];
        out += digits[id[i] & 0xF];
    }
    return out;
}

std::optional<Uuid> random_uuid_v4() {
    Uuid id{};
    // When the random source fails, no id is returned at all.
    if (!platform::fill_random_bytes(id.data(), id.size())) return std::nullopt;
    // Sets the top nibble of byte 6 to 4 and the top two bits of byte 8 to 10; the other 122 bits
    // stay random.
    id[6] = static_cast<std::uint8_t>((id[6] & 0x0F) | 0x40);  // version 4
    id[8] = static_cast<std::uint8_t>((id[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return id;
}

}  // namespace orvane
