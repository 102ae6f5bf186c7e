// Byte streams whose screens must match xterm's, by family: pending wraps,
// edits beside wide characters, REP, the 1049 screen switch, character sets,
// double-size lines, DECCOLM and character widths.
#include <gtest/gtest.h>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

// One byte stream and the state it must leave. The screen string joins the rows with '|' and drops
// blanks at each row's end, so a 4-row screen with only "x" on row 0 reads "x|||". The cursor is
// {row, column}, zero-based, as the erase cases show: B written in column index 9 of row 0 gives
// {0, 9}.
struct XtermCase {
    const char* name;
    std::string input;
    const char* screen;  // lines joined by '|', blanks at line ends removed
    Point cursor;
};

// GoogleTest calls this hook to print a parameter, so a failing case shows its name instead of its
// raw bytes.
void PrintTo(const XtermCase& c, std::ostream* os) { *os << c.name; }

class Xterm : public ::testing::TestWithParam<XtermCase> {};

// Each case gets a fresh 10-column, 4-row engine, so no state carries over between cases. The
// whole stream is fed before the screen and the cursor are compared.
TEST_P(Xterm, GivesScreenAndCursor) {
    const XtermCase& c = GetParam();
    Engine e(10, 4);
    e.feed(c.input);
    EXPECT_EQ(e.screen(), c.screen) << c.name;
    EXPECT_EQ(e.cursor(), c.cursor) << c.name;
}

// The case's name becomes the test's suffix, so within one suite each name must be unique and hold
// only letters, digits and underscores.
auto name = [](const auto& info) { return std::string(info.param.name); };
const std::string full(10, 'A');  // fills a row and leaves a wrap pending

// Erasing cancels a pending wrap: B lands in the last column of row 1.
INSTANTIATE_TEST_SUITE_P(EraseEndsPendingWrap, Xterm, ::testing::Values(
    XtermCase{"el0", full + "\x1b[KB", "AAAAAAAAAB|||", {0, 9}},
    XtermCase{"el1", full + "\x1b[1KB", "         B|||", {0, 9}},
    XtermCase{"el2", full + "\x1b[2KB", "         B|||", {0, 9}},
    XtermCase{"ech", full + "\x1b[XB", "AAAAAAAAAB|||", {0, 9}},
    XtermCase{"ed0", full + "\x1b[JB", "AAAAAAAAAB|||", {0, 9}},
    XtermCase{"ed2", full + "\x1b[2JB", "         B|||", {0, 9}}), name);

// U+4E2D takes two columns. In wrap_from_last_column_blanks_it, row 0 holds ten y's, then CR and
// nine x's overwrite columns 0 to 8, leaving a y in column 9. The wide character cannot fit in
// that one column, so column 9 is blanked and the character goes to row 1 columns 0 and 1, leaving
// the cursor at {1, 2}.
INSTANTIATE_TEST_SUITE_P(WideCharacters, Xterm, ::testing::Values(
    XtermCase{"dch_before_wide_keeps_it", "a\u4e2d" "b\x1b[1G\x1b[P", "\u4e2d" "b|||", {0, 0}},
    XtermCase{"ich_before_wide_keeps_it", "\u4e2d" "b\x1b[1G\x1b[@", " \u4e2d" "b|||", {0, 0}},
    XtermCase{"dch_two_moves_wide_whole", "ab\u4e2d" "c\x1b[1G\x1b[2P", "\u4e2d" "c|||", {0, 0}},
    XtermCase{"dch_of_left_half_splits", "\u4e2d" "b\x1b[1G\x1b[P", " b|||", {0, 0}},
    XtermCase{"ich_in_wide_splits", "\u4e2d" "b\x1b[2G\x1b[@", "   b|||", {0, 1}},
    XtermCase{"wrap_from_last_column_blanks_it", "yyyyyyyyyy\rxxxxxxxxx\u4e2d", "xxxxxxxxx|\u4e2d||", {1, 2}},
    XtermCase{"no_autowrap_drops_what_does_not_fit", "\x1b[?7lxxxxxxxxx\u4e2d", "xxxxxxxxx|||", {0, 9}},
    XtermCase{"no_autowrap_fits_before_last", "\x1b[?7lxxxxxxxx\u4e2d", "xxxxxxxx\u4e2d|||", {0, 9}},
    XtermCase{"regional_indicators_one_column_each", "\U0001F1E9\U0001F1EAx", "\U0001F1E9\U0001F1EAx|||", {0, 3}}),
    name);

// REP (CSI b) repeats the last printed graphic character, and only straight after it. In
// translated_once, "q" under the DEC graphics set is drawn as U+2500 once, and the two repeats
// copy the translated character.
INSTANTIATE_TEST_SUITE_P(Rep, Xterm, ::testing::Values(
    XtermCase{"after_graphic", "ab\x1b[2b", "abbb|||", {0, 4}},
    XtermCase{"not_after_crlf", "x\r\n\x1b[3b", "x|||", {1, 0}},
    XtermCase{"not_after_a_sequence", "x\x1b[C\x1b[3b", "x|||", {0, 2}},
    XtermCase{"wide", "\u4e2d\x1b[2b", "\u4e2d\u4e2d\u4e2d|||", {0, 6}},
    XtermCase{"translated_once", "\x1b(0q\x1b[2b", "\u2500\u2500\u2500|||", {0, 3}}), name);

// In reset_twice_restores, the cursor is saved at row 2, column 2. The second reset, sent after a
// move to row 3, still brings it back there, so X lands in column 2 and the cursor ends at {2, 3}.
INSTANTIATE_TEST_SUITE_P(AltScreen1049, Xterm, ::testing::Values(
    // dialog ends with a second reset: the cursor still comes back.
    XtermCase{"reset_twice_restores", "\x1b[3;3H\x1b[?1049h\x1b[?1049l\x1b[4;1H\x1b[?1049lX", "||  X|", {2, 3}},
    XtermCase{"set_twice_clears", "\x1b[?1049hab\x1b[?1049hc", "  c|||", {0, 3}}), name);

// In latin1_stays_with_default_gr, only G1 is set to DEC graphics and ESC } invokes G2 into GR. G2
// was never redesignated, so U+00F1 prints unchanged, while ESC ~ (G1 into GR) maps it to U+2500.
INSTANTIATE_TEST_SUITE_P(Charsets, Xterm, ::testing::Values(
    XtermCase{"uk_pound", "\x1b(A#a\x1b(B#", "\u00a3" "a#|||", {0, 3}},
    XtermCase{"dec_graphics_underscore_is_blank", "\x1b(0_q", " \u2500|||", {0, 2}},
    XtermCase{"latin1_96_in_g1", "\x1b-A\x0e" "A\x0f" "A", "\u00c1" "A|||", {0, 2}},
    XtermCase{"ls2_ls3", "\x1b*0\x1b+A\x1bnq\x1bo#\x0fq", "\u2500\u00a3q|||", {0, 3}},
    XtermCase{"ls1r_dec_graphics_in_gr", "\x1b)0\x1b~\u00f1", "\u2500|||", {0, 1}},
    XtermCase{"latin1_stays_with_default_gr", "\x1b)0\x1b}\u00f1", "\u00f1|||", {0, 1}}), name);

// ESC #6 halves the usable width to 5 columns on this 10-column screen, so CUP to column 9 clamps
// to index 4. DECALN fills the screen with E and returns the row to single width, so column 9
// (index 8) takes the x.
INSTANTIATE_TEST_SUITE_P(DoubleSizeLines, Xterm, ::testing::Values(
    XtermCase{"dwl_wraps_at_half", "\x1b#6" "0123456789", "01234|56789||", {1, 5}},
    XtermCase{"dwl_clamps_cup", "\x1b#6\x1b[1;9Hx", "    x|||", {0, 4}},
    XtermCase{"dwl_clamps_moving_onto_it", "\x1b#6\r\n0123456\x1b[A", "|0123456||", {0, 4}},
    XtermCase{"dhl_halves", "\x1b#3" "0123456\r\n\x1b#4" "ab", "01234|56|ab|", {2, 2}},
    XtermCase{"swl_back_to_full", "\x1b#6\x1b#5" "0123456789", "0123456789|||", {0, 9}},
    XtermCase{"decaln_is_single", "\x1b#6\x1b#8\x1b[1;9Hx", "EEEEEEEExE|EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE", {0, 9}}),
    name);

// In resets_margins, DECCOLM has cleared the screen, so the x is gone. y is then written on row 3,
// and the line feed there scrolls every row, moving y up to row 2 and putting z on row 3.
INSTANTIATE_TEST_SUITE_P(Deccolm, Xterm, ::testing::Values(
    XtermCase{"clears_and_homes", "ab\r\ncd\x1b[3;3H\x1b[?3hx", "x|||", {0, 1}},
    // The margins are gone: a line feed on the last line scrolls the screen.
    XtermCase{"resets_margins", "x\x1b[2;3r\x1b[?3l\x1b[4Hy\r\nz", "||y|z", {3, 1}}), name);

// The line size is stored on the row, not on its cells. The final CRLF on row 3 scrolls the
// double-width row off, so the double-height top becomes row 0. ED 2 then returns every row to
// single width.
TEST(DoubleSizeLines, TheRowCarriesItsSize) {
    Engine e(10, 4);
    e.feed("\x1b#6" "a\r\n\x1b#3" "b\r\n\x1b#4" "b\x1b[2K\r\n" "c");
    EXPECT_EQ(e.term->row(0).line_size(), LineSize::DoubleWidth);
    EXPECT_EQ(e.term->row(1).line_size(), LineSize::DoubleHeightTop);
    EXPECT_EQ(e.term->row(2).line_size(), LineSize::DoubleHeightBottom) << "erasing a line keeps its size";
    EXPECT_EQ(e.term->row(3).line_size(), LineSize::Single);
    // The size scrolls with its line and leaves with it.
    e.feed("\r\n");
    EXPECT_EQ(e.term->row(0).line_size(), LineSize::DoubleHeightTop);
    EXPECT_EQ(e.term->row(3).line_size(), LineSize::Single);
    e.feed("\x1b[2J");
    EXPECT_EQ(e.term->row(0).line_size(), LineSize::Single);
}

// DECSCNM only sets the mode flag: the cell keeps the default foreground, and RIS (ESC c) clears
// the flag again.
TEST(ScreenModes, ReverseVideoIsAModeNotAColourChange) {
    Engine e(10, 4);
    e.feed("\x1b[?5hx");
    EXPECT_TRUE(e.term->modes().reverse_video);
    EXPECT_EQ(e.term->row(0)[0].fg, Color(NamedColor::Foreground));
    e.feed("\x1b[?5l");
    EXPECT_FALSE(e.term->modes().reverse_video);
    e.feed("\x1b[?5h\x1b" "c");
    EXPECT_FALSE(e.term->modes().reverse_video);
}

}  // namespace
}  // namespace orvane::term::testing
