// Operating system commands: title, colours, clipboard.
#include <charconv>
#include <cstdio>

#include "terminal/engine/terminal.h"

namespace orvane::term {

namespace {

// Splits "a;b;c" one field at a time.
bool next_field(std::string_view& rest, std::string_view& field) {
    // A view with no data means the list is used up. An empty view that still has data yields one
    // empty field, so "4;1;" gives the fields "4", "1" and "".
    if (rest.data() == nullptr) return false;
    std::size_t semi = rest.find(';');
    // The last field takes the remainder, and `rest` becomes a data-less view so that the next
    // call returns false.
    if (semi == std::string_view::npos) {
        field = rest;
        rest = std::string_view();
    } else {
        field = rest.substr(0, semi);
        rest = rest.substr(semi + 1);
    }
    return true;
}

bool parse_uint(std::string_view s, unsigned& out) {
    // At most nine digits keeps the value inside unsigned. Any character left over that is not a
    // digit makes the parse fail.
    if (s.empty() || s.size() > 9) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A component of 1 to 4 hex digits scaled to 8 bits.
bool hex_component(std::string_view s, uint8_t& out) {
    if (s.empty() || s.size() > 4) return false;
    unsigned v = 0;
    for (char c : s) {
        int d = hex_digit(c);
        if (d < 0) return false;
        v = v * 16 + unsigned(d);
    }
    // Scales against the largest value the digit count can hold: "8" gives (8*255+7)/15 = 136, "f"
    // gives 255, and "80" gives (128*255+127)/255 = 128.
    unsigned max = (1u << (4 * s.size())) - 1;
    out = uint8_t((v * 255 + max / 2) / max);
    return true;
}

// "rgb:r/g/b" (1-4 hex digits each) or "#rgb", "#rrggbb", "#rrrgggbbb", "#rrrrggggbbbb".
std::optional<Rgb> parse_color_spec(std::string_view s) {
    Rgb c;
    if (s.size() > 4 && s.substr(0, 4) == "rgb:") {
        s.remove_prefix(4);
        std::size_t a = s.find('/');
        if (a == std::string_view::npos) return std::nullopt;
        std::size_t b = s.find('/', a + 1);
        if (b == std::string_view::npos) return std::nullopt;
        if (!hex_component(s.substr(0, a), c.r) || !hex_component(s.substr(a + 1, b - a - 1), c.g) ||
            !hex_component(s.substr(b + 1), c.b))
            return std::nullopt;
        return c;
    }
    if (!s.empty() && s[0] == '#') {
        s.remove_prefix(1);
        // Accepts 3, 6, 9 or 12 digits, so each channel gets n = 1 to 4 digits.
        if (s.empty() || s.size() % 3 != 0 || s.size() > 12) return std::nullopt;
        std::size_t n = s.size() / 3;
        // "#rgb" means r0 g0 b0 in xterm: the digits are the high bits.
        auto comp = [&](std::size_t k, uint8_t& out) {
            std::string_view part = s.substr(k * n, n);
            unsigned v = 0;
            for (char ch : part) {
                int d = hex_digit(ch);
                if (d < 0) return false;
                v = v * 16 + unsigned(d);
            }
            // Keeps the top 8 bits: n=1 shifts left, so "#f80" has r = 0xf0. n=3 shifts right by 4
            // and n=4 shifts right by 8.
            out = uint8_t(n >= 2 ? v >> (4 * (n - 2)) : v << 4);
            return true;
        };
        if (!comp(0, c.r) || !comp(1, c.g) || !comp(2, c.b)) return std::nullopt;
        return c;
    }
    return std::nullopt;
}

std::string decode_base64(std::string_view in, bool& ok) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    ok = true;
    // Stops at the first '=' and skips CR and LF. Any other character outside the alphabet makes
    // `ok` false and returns an empty string.
    for (char ch : in) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') break;
        else if (ch == '\n' || ch == '\r') continue;
        else { ok = false; return {}; }
        // Emits one byte whenever 8 bits have built up. For "TQ==", T=19 and Q=16 give 12 bits,
        // and acc>>4 = 0x4D, which is 'M'.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xff));
        }
    }
    return out;
}

}  // namespace

void Terminal::osc_dispatch(std::string_view payload, bool bel) {
    last_printed_ = 0;
    std::string_view rest = payload, field;
    // The first field is the command number. A payload with no ';' leaves `rest` without data.
    next_field(rest, field);
    unsigned code;
    if (!parse_uint(field, code)) return;
    switch (code) {
    case 0:
    case 2: {
        // The title is everything after the first ';', including any later semicolons: "2;a;b"
        // gives "a;b", and a bare "2" gives an empty title.
        title_ = std::string(rest.data() ? rest : std::string_view());
        Event ev;
        ev.kind = EventKind::Title;
        ev.text = title_;
        emit(std::move(ev));
        break;
    }
    case 4: osc_color(rest, 0, bel); break;
    case 10: case 11: case 12: osc_dynamic_color(code, rest, bel); break;
    case 52: osc_clipboard(rest, bel); break;
    case 104: osc_reset_colors(rest); break;
    case 110: colors_.reset(std::size_t(NamedColor::Foreground)); break;
    case 111: colors_.reset(std::size_t(NamedColor::Background)); break;
    case 112: colors_.reset(std::size_t(NamedColor::Cursor)); break;
    default: break;  // 1, 7, 8, 9, 133, ...: not the engine's concern
    }
}

void Terminal::osc_color(std::string_view rest, uint16_t, bool bel) {
    std::string_view idx, spec;
    // Reads index/spec pairs, and an index left without a spec is dropped. A bad index ends the
    // whole list, while a bad spec only skips its own pair.
    while (next_field(rest, idx) && next_field(rest, spec)) {
        unsigned i;
        if (!parse_uint(idx, i) || i > 255) return;
        if (spec == "?") {
            Event ev;
            ev.kind = EventKind::ColorRequest;
            ev.index = uint16_t(i);
            // The reply ends the way the request did, with either BEL or ST.
            ev.terminator = bel ? "\x07" : "\x1b\\";
            emit(std::move(ev));
        } else if (auto c = parse_color_spec(spec)) {
            colors_.set(i, *c);
        }
    }
}

void Terminal::osc_dynamic_color(unsigned code, std::string_view rest, bool bel) {
    // OSC 10;a;b sets 10 to a and 11 to b, and so on.
    std::string_view spec;
    while (code <= 12 && next_field(rest, spec)) {
        // Code 10 maps to slot 256, 11 to 257 and 12 to 258. So "10;?;#000" queries 256 and sets
        // 257, and any fields after code 12 are ignored.
        uint16_t index = uint16_t(256 + (code - 10));
        if (spec == "?") {
            Event ev;
            ev.kind = EventKind::ColorRequest;
            ev.index = index;
            ev.terminator = bel ? "\x07" : "\x1b\\";
            emit(std::move(ev));
        } else if (auto c = parse_color_spec(spec)) {
            colors_.set(index, *c);
        }
        ++code;
    }
}

void Terminal::osc_reset_colors(std::string_view rest) {
    // With no argument, all 256 palette entries are reset and the dynamic slots are left alone. An
    // invalid index is skipped on its own, without ending the list.
    if (rest.data() == nullptr || rest.empty()) {
        for (std::size_t i = 0; i < 256; ++i) colors_.reset(i);
        return;
    }
    std::string_view idx;
    while (next_field(rest, idx)) {
        unsigned i;
        if (parse_uint(idx, i) && i < 256) colors_.reset(i);
    }
}

void Terminal::osc_clipboard(std::string_view rest, bool bel) {
    std::string_view which, data;
    // Both fields are required, so "52;c" emits nothing.
    if (!next_field(rest, which) || !next_field(rest, data)) return;
    ClipboardType type = ClipboardType::Clipboard;
    // Only a first letter of 'p' or 's' selects the selection; anything else, including empty and
    // 'c', selects the clipboard.
    if (!which.empty() && (which[0] == 'p' || which[0] == 's')) type = ClipboardType::Selection;
    Event ev;
    ev.clipboard = type;
    if (data == "?") {
        ev.kind = EventKind::ClipboardLoad;
        ev.terminator = bel ? "\x07" : "\x1b\\";
    } else {
        bool ok;
        // Empty data decodes to empty text and is still stored. Data that cannot be decoded emits
        // nothing.
        ev.text = decode_base64(data, ok);
        if (!ok) return;
        ev.kind = EventKind::ClipboardStore;
    }
    emit(std::move(ev));
}

// ---- reply helpers

std::string format_color_reply(uint16_t index, uint8_t r, uint8_t g, uint8_t b, const std::string& terminator) {
    char buf[64];
    if (index < 256) {
        // Writes each 8-bit channel twice to form 16 bits, so 0xab becomes "abab". Slots from 256
        // up are reported under OSC 10 and onward, so 257 is reported as 11.
        std::snprintf(buf, sizeof buf, "\x1b]4;%u;rgb:%02x%02x/%02x%02x/%02x%02x", unsigned(index), r, r, g, g, b,
                      b);
    } else {
        std::snprintf(buf, sizeof buf, "\x1b]%u;rgb:%02x%02x/%02x%02x/%02x%02x", unsigned(index - 256 + 10), r, r,
                      g, g, b, b);
    }
    return buf + terminator;
}

std::string format_text_area_size_reply(uint32_t width_px, uint32_t height_px) {
    // Height comes before width.
    return "\x1b[4;" + std::to_string(height_px) + ";" + std::to_string(width_px) + "t";
}

}  // namespace orvane::term
