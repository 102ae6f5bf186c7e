// SGR: the pen's colours and attributes.
#include "terminal/engine/parser.h"
#include "terminal/engine/terminal.h"

#include <string>

namespace orvane::term {

namespace {

// Parses an extended colour (38/48/58) starting at index i. Returns the
// number of values consumed after i; `out` is set when the colour is valid.
// An index or a component that is empty or above 255 makes no colour, as in
// xterm: the pen keeps the colour it had.
std::size_t extended_color(const Params& p, std::size_t i, std::optional<Color>& out) {
    auto value = [&](std::size_t k) -> std::optional<uint8_t> {
        if (p.is_empty(k) || p.get(k) > 255) return std::nullopt;
        return uint8_t(p.get(k));
    };
    auto rgb = [&](std::size_t k) {
        auto r = value(k), g = value(k + 1), b = value(k + 2);
        if (r && g && b) out = Color::rgb(*r, *g, *b);
    };
    std::size_t group = p.group_len(i);
    if (group > 1) {
        // Colon form: 38:5:n, 38:2:r:g:b or 38:2:id:r:g:b, all in one group.
        unsigned kind = p.get(i + 1);
        if (kind == 5 && group >= 3) {
            if (auto n = value(i + 2)) out = Color::indexed(*n);
        } else if (kind == 2 && group >= 5) {
            rgb(group >= 6 ? i + 3 : i + 2);
        }
        return group - 1;
    }
    // Semicolon form: 38;5;n or 38;2;r;g;b. A list that ends before the
    // colour does leaves the pen alone too.
    unsigned kind = p.get(i + 1, 0xffff);
    if (kind == 5) {
        if (i + 2 >= p.count) return p.count - i - 1;
        if (auto n = value(i + 2)) out = Color::indexed(*n);
        return 2;
    }
    if (kind == 2) {
        if (i + 4 >= p.count) return p.count - i - 1;
        rgb(i + 2);
        return 4;
    }
    return i + 1 < p.count ? 1 : 0;
}

}  // namespace

void Terminal::select_graphic_rendition(const Params& p) {
    if (p.count == 0) {
        pen_ = Cell{};
        return;
    }
    // Most lists have no sub-parameters: they skip every look at the mask.
    const bool subs = p.sub_mask != 0;
    uint16_t& f = pen_.flags;
    for (std::size_t i = 0; i < p.count; ++i) {
        if (subs && p.is_sub(i)) continue;  // stray sub-parameter
        const unsigned v = p.value[i];
        switch (v) {
        case 0: pen_ = Cell{}; break;
        case 1: f |= flags::Bold; break;
        case 2: f |= flags::Dim; break;
        case 3: f |= flags::Italic; break;
        case 4: {
            f &= uint16_t(~flags::AllUnderlines);
            unsigned style = subs && p.is_sub(i + 1) ? p.get(i + 1) : 1;
            switch (style) {
            case 0: break;
            case 1: f |= flags::Underline; break;
            case 2: f |= flags::DoubleUnderline; break;
            case 3: f |= flags::Undercurl; break;
            case 4: f |= flags::DottedUnderline; break;
            case 5: f |= flags::DashedUnderline; break;
            default: f |= flags::Underline; break;
            }
            break;
        }
        case 5: case 6: f |= flags::Blink; break;
        case 7: f |= flags::Inverse; break;
        case 8: f |= flags::Hidden; break;
        case 9: f |= flags::Strikeout; break;
        case 21: f = uint16_t((f & ~flags::AllUnderlines) | flags::DoubleUnderline); break;
        case 22: f &= uint16_t(~(flags::Bold | flags::Dim)); break;
        case 23: f &= uint16_t(~flags::Italic); break;
        case 24: f &= uint16_t(~flags::AllUnderlines); break;
        case 25: f &= uint16_t(~flags::Blink); break;
        case 27: f &= uint16_t(~flags::Inverse); break;
        case 28: f &= uint16_t(~flags::Hidden); break;
        case 29: f &= uint16_t(~flags::Strikeout); break;
        case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
            pen_.fg = NamedColor(v - 30);
            break;
        case 38: case 48: case 58: {
            std::optional<Color> c;
            i += extended_color(p, i, c);
            if (c) {
                if (v == 38) pen_.fg = *c;
                else if (v == 48) pen_.bg = *c;
                // 58 (underline colour) is accepted and not kept.
            }
            break;
        }
        case 39: pen_.fg = NamedColor::Foreground; break;
        case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47:
            pen_.bg = NamedColor(v - 40);
            break;
        case 49: pen_.bg = NamedColor::Background; break;
        case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97:
            pen_.fg = NamedColor(v - 90 + 8);
            break;
        case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107:
            pen_.bg = NamedColor(v - 100 + 8);
            break;
        default: break;  // 59 and what is not understood
        }
        // Skip the sub-parameters of this value (already used or not understood).
        if (subs)
            while (i + 1 < p.count && p.is_sub(i + 1)) ++i;
    }
}

namespace {

// One colour as xterm reports it: the 16 colours by their short codes
// (base 30 for the foreground, 40 for the background), others by index or
// value with ':' between the parts; the default colour not at all.
void append_color(std::string& out, Color c, unsigned base) {
    unsigned n = 0;
    switch (c.kind()) {
    case Color::Kind::Named: {
        const auto v = unsigned(c.as_named());
        if (v >= 16) return;
        n = v;
        break;
    }
    case Color::Kind::Indexed:
        n = c.as_index();
        if (n >= 16) {
            out += ";" + std::to_string(base + 8) + ":5:" + std::to_string(n);
            return;
        }
        break;
    case Color::Kind::Rgb: {
        const Rgb v = c.as_rgb();
        out += ";" + std::to_string(base + 8) + ":2::" + std::to_string(v.r) + ":" + std::to_string(v.g) + ":" +
               std::to_string(v.b);
        return;
    }
    }
    out += ";" + std::to_string(n < 8 ? base + n : base + 60 + n - 8);
}

}  // namespace

// The pen as SGR parameters, in xterm's order.
std::string Terminal::sgr_report() const {
    std::string out = "0";
    const uint16_t f = pen_.flags;
    if (f & flags::Bold) out += ";1";
    if (f & flags::Underline) out += ";4";
    if (f & flags::Undercurl) out += ";4:3";
    if (f & flags::DottedUnderline) out += ";4:4";
    if (f & flags::DashedUnderline) out += ";4:5";
    if (f & flags::Blink) out += ";5";
    if (f & flags::Inverse) out += ";7";
    if (f & flags::Hidden) out += ";8";
    if (f & flags::Dim) out += ";2";
    if (f & flags::Italic) out += ";3";
    if (f & flags::Strikeout) out += ";9";
    if (f & flags::DoubleUnderline) out += ";21";
    append_color(out, pen_.fg, 30);
    append_color(out, pen_.bg, 40);
    return out;
}

}  // namespace orvane::term
