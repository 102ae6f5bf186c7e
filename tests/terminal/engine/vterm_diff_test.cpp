// Differential tests: the same byte streams through this engine and through
// libvterm give the same visible text, cursor and attributes.
#include <gtest/gtest.h>
#include <vterm.h>

#include <sstream>

#include "corpora.h"
#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

using bench::Rng;

struct VTermScreenModel {
    VTermScreenModel(int rows, int cols) : rows(rows), cols(cols) {
        vt = vterm_new(rows, cols);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
    }
    ~VTermScreenModel() { vterm_free(vt); }
    void feed(const std::string& s) { vterm_input_write(vt, s.data(), s.size()); }
    VTerm* vt;
    VTermScreen* screen;
    int rows, cols;
};

std::string color_name(const VTermColor& c, bool fg) {
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return "d";
    if (VTERM_COLOR_IS_INDEXED(&c)) return "i" + std::to_string(c.indexed.idx);
    return "r" + std::to_string(c.rgb.red) + "," + std::to_string(c.rgb.green) + "," + std::to_string(c.rgb.blue);
}

std::string color_name(Color c) {
    switch (c.kind()) {
    case Color::Kind::Named: {
        auto n = uint16_t(c.as_named());
        if (n == uint16_t(NamedColor::Foreground) || n == uint16_t(NamedColor::Background)) return "d";
        return "i" + std::to_string(n);
    }
    case Color::Kind::Indexed: return "i" + std::to_string(c.as_index());
    case Color::Kind::Rgb:
        return "r" + std::to_string(c.as_rgb().r) + "," + std::to_string(c.as_rgb().g) + "," +
               std::to_string(c.as_rgb().b);
    }
    return "?";
}

std::string attrs(bool bold, int underline, bool italic, bool reverse, bool strike, const std::string& fg,
                  const std::string& bg) {
    std::string s;
    if (bold) s += "B";
    if (underline) s += "U" + std::to_string(underline);
    if (italic) s += "I";
    if (reverse) s += "R";
    if (strike) s += "S";
    return s + "/" + fg + "/" + bg;
}

// A blank shows only its background (erased cells differ in the rest).
std::string blank_attrs(const std::string& bg) { return "_/" + bg; }

// One line per row: the text, then each cell's attributes where they change.
std::string describe_vterm(const VTermScreenModel& m) {
    std::ostringstream out;
    for (int r = 0; r < m.rows; ++r) {
        std::string text, attr;
        std::string last;
        for (int c = 0; c < m.cols; ++c) {
            VTermScreenCell cell;
            vterm_screen_get_cell(m.screen, VTermPos{r, c}, &cell);
            if (cell.chars[0] == uint32_t(-1)) continue;  // right half of a wide character
            char32_t ch = cell.chars[0] ? cell.chars[0] : U' ';
            bench::append_utf8(text, ch);
            for (int k = 1; cell.chars[0] && k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k]; ++k)
                bench::append_utf8(text, cell.chars[k]);
            std::string a = ch == U' ' ? blank_attrs(color_name(cell.bg, false))
                                       : attrs(cell.attrs.bold, cell.attrs.underline, cell.attrs.italic,
                                               cell.attrs.reverse, cell.attrs.strike, color_name(cell.fg, true),
                                               color_name(cell.bg, false)) +
                                             (cell.width == 2 ? "W" : "");
            if (a != last) attr += " " + std::to_string(c) + ":" + a;
            last = a;
        }
        out << text << " |" << attr << "\n";
    }
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(m.vt), &pos);
    out << "cursor " << pos.row << "," << pos.col << "\n";
    return out.str();
}

std::string describe_engine(const Terminal& t) {
    std::ostringstream out;
    for (std::size_t r = 0; r < t.screen_lines(); ++r) {
        RowView row = t.row(int32_t(r));
        std::string text, attr, last;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            if (cell.has(flags::WideCharSpacer)) continue;
            bench::append_utf8(text, cell.has(flags::LeadingWideCharSpacer) ? U' ' : cell.ch);
            for (char32_t z : row.zero_width(c)) bench::append_utf8(text, z);
            int ul = cell.has(flags::Underline) ? 1 : cell.has(flags::DoubleUnderline) ? 2 : cell.has(flags::Undercurl) ? 3 : 0;
            std::string a = cell.ch == U' ' || cell.has(flags::LeadingWideCharSpacer)
                                ? blank_attrs(color_name(cell.bg))
                                : attrs(cell.has(flags::Bold), ul, cell.has(flags::Italic), cell.has(flags::Inverse),
                                        cell.has(flags::Strikeout), color_name(cell.fg), color_name(cell.bg)) +
                                      (cell.has(flags::WideChar) ? "W" : "");
            if (a != last) attr += " " + std::to_string(c) + ":" + a;
            last = a;
        }
        out << text << " |" << attr << "\n";
    }
    Point p = t.cursor().point;  // libvterm keeps the cursor on a wide character's left cell
    out << "cursor " << p.line << "," << p.column << "\n";
    return out.str();
}

// Random output made of what both emulators implement alike. libvterm
// differs from xterm where a write lands on half of a wide character (xterm
// erases the other half), on DECRC with nothing saved (xterm restores the
// defaults), on IL/DL (xterm returns to the first column) and on CUU/CUD
// with a scroll region (xterm stops at the margins), and on LF and IND with a
// wrap pending (xterm drops it, as on ICH, DCH, ED, EL and ECH: these follow
// a CUF here).
// Insert mode is left to the table tests: libvterm loses cells pushed
// past the right edge differently. So wide characters come
// only with text and line ends, the stream starts with a save, IL/DL are
// followed by CR, regions start at the top line and CUU/CUD/IL/DL/ICH/DCH
// are left out while a region is set (libvterm ignores ICH/DCH outside it).
std::string random_stream(Rng& r, int rows, int cols, std::size_t tokens, bool wide) {
    std::string s = wide ? "" : "\x1b" "7";
    if (wide) {
        for (std::size_t i = 0; i < tokens; ++i) {
            switch (r.below(6)) {
            case 0: s += bench::word(r); break;
            case 1: s += "\r\n"; break;
            case 2: s += "\x1b[3" + std::to_string(r.below(8)) + "m"; break;
            default: bench::append_utf8(s, char32_t(r.below(3) ? 0x4e00 + r.below(2000) : 0x1f600 + r.below(60))); break;
            }
        }
        return s;
    }
    auto num = [&](unsigned max) { return std::to_string(1 + r.below(max)); };
    bool region = false;
    for (std::size_t i = 0; i < tokens; ++i) {
        switch (r.below(24)) {
        case 0: case 1: case 2: case 3: case 4: s += bench::word(r) + " "; break;
        case 5: s += "\r\n"; break;
        case 6: s += "\x1b[C\n"; break;
        case 7: s += "\b"; break;
        case 8: s += "\t"; break;
        case 9: s += "\x1b[" + num(3) + "IZ"[r.below(2)]; break;
        case 10: s += "\x1b[" + num(unsigned(rows)) + ";" + num(unsigned(cols)) + "H"; break;
        case 11: s += "\x1b[" + num(5) + (region ? "CD"[r.below(2)] : "ABCD"[r.below(4)]); break;
        case 12: s += "\x1b[C\x1b[" + std::to_string(r.below(3)) + "K"; break;
        case 13: s += "\x1b[C\x1b[" + std::to_string(r.below(3)) + "J"; break;
        case 14: s += "\x1b[C\x1b[" + num(4) + (region ? 'X' : "@PX"[r.below(3)]); break;
        case 15: if (!region) s += "\x1b[" + num(3) + "LM"[r.below(2)] + "\r"; break;
        case 16: {
            unsigned bottom = 2 + r.below(unsigned(rows) - 1);
            region = r.below(3) != 0;
            s += region ? "\x1b[1;" + std::to_string(bottom) + "r" : "\x1b[r";
            break;
        }
        case 17: s += "\x1b[C\x1b" + std::string(1, "MDE78"[r.below(5)]); break;
        case 18: s += "\x1b[" + num(3) + "ST"[r.below(2)]; break;
        case 19: {
            static const char* kSgr[] = {"0", "1", "3", "4", "7", "9", "22", "23", "24", "27", "29", "31", "42",
                                         "95", "104", "39", "49", "38;5;123", "48;5;9", "38;2;10;20;30",
                                         "4:2", "4:3", "21"};
            s += "\x1b[" + std::string(kSgr[r.below(23)]) + "m";
            break;
        }
        case 20: s += "\x1b[" + num(unsigned(cols)) + "G"; break;
        case 21: s += "\x1b[" + num(unsigned(rows)) + "d"; break;
        case 22: s += "\x1b[" + num(unsigned(cols)) + "`"; break;
        case 23: s += "e\xcc\x81"; break;
        }
    }
    return s;
}

void expect_same(const std::string& bytes, int rows, int cols, const std::string& label) {
    VTermScreenModel vt(rows, cols);
    vt.feed(bytes);
    Terminal term({std::size_t(cols), std::size_t(rows)}, 100);
    Processor proc;
    proc.advance(term, bytes);
    std::string escaped;
    for (unsigned char ch : bytes) escaped += ch == 0x1b ? std::string("\\e") : ch < 0x20 ? "^" + std::string(1, char(ch + 64)) : std::string(1, char(ch));
    ASSERT_EQ(describe_engine(term), describe_vterm(vt)) << label << "\n" << escaped;
}

TEST(Differential, RandomPrintableAndCsiMixes) {
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Rng r(seed);
        int rows = 4 + int(r.below(8)), cols = 8 + int(r.below(30));
        std::string bytes = random_stream(r, rows, cols, 60, false);
        expect_same(bytes, rows, cols, "seed " + std::to_string(seed) + " " + std::to_string(rows) + " " + std::to_string(cols));
    }
}

TEST(Differential, WideCharactersWrapAndScroll) {
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        Rng r(seed);
        int rows = 3 + int(r.below(5)), cols = 3 + int(r.below(20));
        expect_same(random_stream(r, rows, cols, 80, true), rows, cols, "seed " + std::to_string(seed));
    }
}

TEST(Differential, Corpora) {
    for (const bench::Corpus& c : bench::all_corpora(64 * 1024)) expect_same(c.bytes, 24, 80, c.name);
}

}  // namespace
}  // namespace orvane::term::testing
