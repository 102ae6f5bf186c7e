// SGR: the attributes and colours of the written cell.
#include <gtest/gtest.h>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

// One row of the pen table: the bytes fed before an 'x' is written at the top-left cell, and the
// flags and colours that cell must carry; flags are compared whole, so any extra bit fails.
struct SgrCase {
    const char* name;
    const char* sgr;  // bytes before the written 'x'
    uint16_t flags;
    Color fg;
    Color bg;
};
void PrintTo(const SgrCase& c, std::ostream* os) { *os << c.name; }

class Sgr : public ::testing::TestWithParam<SgrCase> {};

TEST_P(Sgr, SetsPen) {
    const SgrCase& c = GetParam();
    Engine e(10, 2);
    e.feed(c.sgr);
    // The 'x' is fed apart from the SGR bytes, so every case writes it to row 0, column 0 of a
    // fresh screen.
    e.feed("x");
    const Cell& cell = e.term->row(0)[0];
    EXPECT_EQ(cell.ch, U'x');
    EXPECT_EQ(cell.flags, c.flags);
    EXPECT_EQ(cell.fg, c.fg);
    EXPECT_EQ(cell.bg, c.bg);
}

// Default colours are the named Foreground and Background, not indexed entries, so SGR 39, 49 and
// 0 must give back these exact values.
constexpr Color kFg = NamedColor::Foreground;
constexpr Color kBg = NamedColor::Background;
using namespace flags;

// Underline styles exclude each other: 4 after 4:3 leaves only Underline, 4:0 and 24 clear any
// style, 22 clears both bold and dim, and a 0 inside a list resets only what came before it, so
// "1;0;3" keeps Italic.
INSTANTIATE_TEST_SUITE_P(Attributes, Sgr, ::testing::Values(
    SgrCase{"none", "", 0, kFg, kBg},
    SgrCase{"bold_dim_italic", "\x1b[1;2;3m", Bold | Dim | Italic, kFg, kBg},
    SgrCase{"22_clears_bold_and_dim", "\x1b[1;2;3m\x1b[22m", Italic, kFg, kBg},
    SgrCase{"underline", "\x1b[4m", Underline, kFg, kBg},
    SgrCase{"underline_styles_0", "\x1b[4m\x1b[4:0m", 0, kFg, kBg},
    SgrCase{"underline_styles_2", "\x1b[4:2m", DoubleUnderline, kFg, kBg},
    SgrCase{"underline_styles_3", "\x1b[4:3m", Undercurl, kFg, kBg},
    SgrCase{"underline_styles_4", "\x1b[4:4m", DottedUnderline, kFg, kBg},
    SgrCase{"underline_styles_5", "\x1b[4:5m", DashedUnderline, kFg, kBg},
    SgrCase{"underline_style_replaces", "\x1b[4:3m\x1b[4m", Underline, kFg, kBg},
    SgrCase{"sgr21_double", "\x1b[21m", DoubleUnderline, kFg, kBg},
    SgrCase{"sgr24_off", "\x1b[4:3m\x1b[24m", 0, kFg, kBg},
    SgrCase{"blink_inverse_hidden_strike", "\x1b[5;7;8;9m", Blink | Inverse | Hidden | Strikeout, kFg, kBg},
    SgrCase{"off_codes", "\x1b[5;7;8;9;3m\x1b[25;27;28;29;23m", 0, kFg, kBg},
    SgrCase{"reset", "\x1b[1;4;31;42m\x1b[0m", 0, kFg, kBg},
    SgrCase{"empty_is_reset", "\x1b[1;31m\x1b[m", 0, kFg, kBg},
    SgrCase{"reset_inside_list", "\x1b[1;0;3m", Italic, kFg, kBg}), [](const auto& i) { return std::string(i.param.name); });

// A rejected extended colour keeps the previous one and parsing goes on with the next parameter,
// so the 4 after an empty index still sets Underline; in the colon form an empty or 0 colour-space
// id may stand before the three components; 58 and 59 consume their own parameters without
// touching fg, bg or the flags, so only the trailing 4 applies.
INSTANTIATE_TEST_SUITE_P(Colors, Sgr, ::testing::Values(
    SgrCase{"named", "\x1b[31;42m", 0, NamedColor::Red, NamedColor::Green},
    SgrCase{"bright", "\x1b[97;100m", 0, NamedColor::BrightWhite, NamedColor::BrightBlack},
    SgrCase{"defaults", "\x1b[31;42m\x1b[39;49m", 0, kFg, kBg},
    SgrCase{"indexed", "\x1b[38;5;200;48;5;7m", 0, Color::indexed(200), Color::indexed(7)},
    SgrCase{"rgb", "\x1b[38;2;1;2;3;48;2;250;251;252m", 0, Color::rgb(1, 2, 3), Color::rgb(250, 251, 252)},
    SgrCase{"colon_indexed", "\x1b[38:5:12m", 0, Color::indexed(12), kBg},
    SgrCase{"colon_rgb", "\x1b[38:2:10:20:30m", 0, Color::rgb(10, 20, 30), kBg},
    SgrCase{"colon_rgb_colour_space", "\x1b[48:2::10:20:30m", 0, kFg, Color::rgb(10, 20, 30)},
    SgrCase{"colon_rgb_colour_space_id", "\x1b[48:2:0:10:20:30;1m", Bold, kFg, Color::rgb(10, 20, 30)},
    // Incomplete or out-of-range colours leave the pen as it was (xterm).
    SgrCase{"empty_index", "\x1b[31m\x1b[38;5;m", 0, NamedColor::Red, kBg},
    SgrCase{"empty_rgb", "\x1b[31m\x1b[38;2;;;m", 0, NamedColor::Red, kBg},
    SgrCase{"one_empty_component", "\x1b[42m\x1b[48;2;1;;3m", 0, kFg, NamedColor::Green},
    SgrCase{"index_over_255", "\x1b[41m\x1b[48;5;300m", 0, kFg, NamedColor::Red},
    SgrCase{"component_over_255", "\x1b[31m\x1b[38;2;300;2;3m", 0, NamedColor::Red, kBg},
    SgrCase{"colon_index_over_255", "\x1b[31m\x1b[38:5:300m", 0, NamedColor::Red, kBg},
    SgrCase{"colon_empty_index", "\x1b[31m\x1b[38:5:m", 0, NamedColor::Red, kBg},
    SgrCase{"after_an_empty_index", "\x1b[31m\x1b[38;5;;4m", Underline, NamedColor::Red, kBg},
    SgrCase{"after_an_index_over_255", "\x1b[38;5;300;1m", Bold, kFg, kBg},
    SgrCase{"index_0_is_a_colour", "\x1b[31m\x1b[38;5;0m", 0, Color::indexed(0), kBg},
    SgrCase{"attributes_after_rgb", "\x1b[38;2;1;2;3;1m", Bold, Color::rgb(1, 2, 3), kBg},
    SgrCase{"truncated_extended_ignored", "\x1b[31m\x1b[38;5m", 0, NamedColor::Red, kBg},
    SgrCase{"underline_colour_accepted", "\x1b[58;2;1;2;3;4m\x1b[58:5:3m\x1b[59m", Underline, kFg, kBg}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SgrState, PenSurvivesSaveRestoreAndResetsOnRis) {
    Engine e(10, 2);
    // ESC 7 saves the bold red pen with the cursor and ESC 8 brings it back after SGR 0 had
    // cleared it, so the 'x' is written bold red.
    e.feed("\x1b[1;31m\x1b" "7\x1b[0m\x1b" "8x");
    EXPECT_EQ(e.term->row(0)[0].fg, Color(NamedColor::Red));
    EXPECT_TRUE(e.term->row(0)[0].has(flags::Bold));
    // RIS resets the pen and homes the cursor, so this 'x' overwrites column 0 with the default
    // foreground.
    e.feed("\x1b" "cx");
    EXPECT_EQ(e.term->row(0)[0].fg, Color(NamedColor::Foreground));
}

}  // namespace
}  // namespace orvane::term::testing
