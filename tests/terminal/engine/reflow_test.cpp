// Resize: reflow of the primary screen, cut and pad of the alternate screen.
#include <gtest/gtest.h>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

// History and screen lines, '|'-joined, from the oldest.
std::string all_lines(const Engine& e) {
    // Line numbers run from minus the history size up to the last screen line. With one history
    // line and three screen lines this reads lines -1, 0, 1 and 2.
    std::string out;
    for (int32_t l = -int32_t(e.term->history_size()); l < int32_t(e.term->screen_lines()); ++l) {
        // The separator goes before every line but the first, even when the lines before it were
        // empty. With no history and screen lines "", "" and "x" the result is "||x".
        if (!out.empty() || l != -int32_t(e.term->history_size())) out += '|';
        out += e.term->line_text(l);
    }
    return out;
}

// One resize case. The engine is built at cols by lines and fed input. It is then resized to
// new_cols by new_lines and checked against lines_after and cursor.
struct ReflowCase {
    const char* name;
    std::size_t cols, lines;
    const char* input;
    std::size_t new_cols, new_lines;
    const char* lines_after;  // history + screen
    // The expected cursor is {line, column}, with the line counted from the top of the new screen.
    Point cursor;
};
void PrintTo(const ReflowCase& c, std::ostream* os) { *os << c.name; }

class Reflow : public ::testing::TestWithParam<ReflowCase> {};

TEST_P(Reflow, Rewraps) {
    const ReflowCase& c = GetParam();
    // The third argument caps the history, as HistoryLimitHonoured shows. At 100 it leaves room
    // for every row these small cases make.
    Engine e(c.cols, c.lines, 100);
    e.feed(c.input);
    e.term->resize({c.new_cols, c.new_lines});
    EXPECT_EQ(e.term->columns(), c.new_cols);
    EXPECT_EQ(e.term->screen_lines(), c.new_lines);
    EXPECT_EQ(all_lines(e), c.lines_after);
    EXPECT_EQ(e.cursor(), c.cursor);
}

// In cursor_follows_its_character, CUP 1;6 puts the cursor on f, which is offset 5 of its line; at
// 4 columns offset 5 is row 1, column 1. In shorter_drops_blank_lines_below_cursor the two blank
// lines under the cursor are dropped; pushing 1 and 2 into history instead would have given
// "1|2||". In wide_moves_to_next_row the wide character cannot start in column 3 of a 4-column
// row, so it moves down and the cursor ends after it at column 2.
INSTANTIATE_TEST_SUITE_P(Table, Reflow, ::testing::Values(
    ReflowCase{"narrow_wraps", 10, 3, "abcdefgh\r\nxy", 4, 3, "abcd|efgh|xy", {2, 2}},
    ReflowCase{"narrow_pushes_into_history", 10, 3, "abcdefgh\r\nxy", 4, 2, "abcd|efgh|xy", {1, 2}},
    ReflowCase{"widen_joins", 4, 4, "abcdefgh\r\nxy", 10, 4, "abcdefgh|xy||", {1, 2}},
    ReflowCase{"hard_breaks_stay", 10, 3, "ab\r\ncd", 1, 3, "a|b|c|d", {2, 0}},
    ReflowCase{"cursor_follows_its_character", 10, 3, "abcdefgh\x1b[1;6H", 4, 3, "abcd|efgh|", {1, 1}},
    ReflowCase{"pending_wrap_kept", 4, 3, "abcd", 2, 3, "ab|cd|", {1, 1}},
    ReflowCase{"cursor_past_text_keeps_blanks", 10, 2, "ab\x1b[1;7H", 5, 2, "ab|", {1, 1}},
    ReflowCase{"wide_moves_to_next_row", 6, 2, "abc\xe4\xb8\xad", 4, 2, "abc|\xe4\xb8\xad", {1, 2}},
    ReflowCase{"taller_pulls_history_back", 4, 2, "1\r\n2\r\n3\r\n4", 4, 4, "1|2|3|4", {3, 1}},
    ReflowCase{"shorter_keeps_cursor_line", 4, 4, "1\r\n2\r\n3\r\n4", 4, 2, "1|2|3|4", {1, 1}},
    ReflowCase{"shorter_drops_blank_lines_below_cursor", 4, 4, "1\r\n2", 4, 2, "1|2", {1, 1}},
    ReflowCase{"zero_width_kept", 4, 2, "abce\xcc\x81" "fg", 2, 4, "ab|ce\xcc\x81|fg|", {2, 1}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Reflow, NarrowThenWideGivesBackTheText) {
    const char* input = "the quick brown fox jumps over the lazy dog\r\n"
                        "\xe4\xb8\xad\xe6\x96\x87 wide \xe5\xad\x97 and e\xcc\x81 marks\r\nshort\r\n$ ";
    // Width 1 is narrower than a wide character. The history limit of 1000 leaves room for every
    // row the lines break into, so the round trip must lose nothing.
    for (std::size_t narrow : {1u, 2u, 3u, 7u, 13u}) {
        Engine e(40, 6, 1000);
        e.feed(input);
        std::string before = all_lines(e);
        Point cursor = e.cursor();
        e.term->resize({narrow, 6});
        e.term->resize({40, 6});
        EXPECT_EQ(all_lines(e), before) << narrow;
        EXPECT_EQ(e.cursor(), cursor) << narrow;
    }
}

TEST(Reflow, SoftWrapFlagsAfterNarrowing) {
    Engine e(10, 3, 10);
    e.feed("abcdefgh");
    // At 3 columns "abcdefgh" becomes abc, def and gh. The cursor after h sits at column 2 of the
    // last row.
    e.term->resize({3, 3});
    EXPECT_TRUE(e.term->row(0).wrapped());
    EXPECT_TRUE(e.term->row(1).wrapped());
    EXPECT_FALSE(e.term->row(2).wrapped());
    e.feed("ij");  // the cursor continues the same line
    // i fills the last column of "gh", and j wraps onto a new row.
    EXPECT_EQ(all_lines(e), "abc|def|ghi|j");
}

TEST(Reflow, HistoryLimitHonoured) {
    Engine e(20, 2, 3);
    e.feed("aaaaaaaaaaaaaaaaaaaa\r\nbbbbbbbbbbbbbbbbbbbb\r\nc");
    // At 2 columns the two 20-character lines take 10 rows each, plus one row for "c", 21 in all.
    // Only 2 fit on screen, and the history keeps 3.
    e.term->resize({2, 2});
    EXPECT_EQ(e.term->history_size(), 3u);
    // The line holding the cursor stays the bottom screen line.
    EXPECT_EQ(e.term->line_text(1), "c");
}

TEST(Reflow, SelectionStaysOnItsText) {
    Engine e(20, 4, 100);
    e.feed("first line of text here\r\nthe quick brown fox jumps over\r\n\xe4\xb8\xad\xe6\x96\x87 wide\r\n$ ");
    // "quick" starts on the line's first row, "jumps" ends on its second.
    e.term->start_selection(SelectionType::Simple, Point{0, 4}, Side::Left);
    e.term->update_selection(Point{1, 4}, Side::Right);
    ASSERT_EQ(e.term->selection_text(), "quick brown fox jumps");
    // The widths run both narrower and wider than 20 and end back at 20.
    for (std::size_t cols : {5u, 7u, 13u, 40u, 3u, 20u}) {
        e.term->resize({cols, 4});
        EXPECT_EQ(e.term->selection_text(), "quick brown fox jumps") << cols;
    }
    // Ends on a wide character and past a line's end.
    e.term->start_selection(SelectionType::Simple, Point{2, 2}, Side::Left);
    e.term->update_selection(Point{2, 15}, Side::Right);
    // The expected text is read from the engine rather than written out here.
    const std::string wide = e.term->selection_text();
    for (std::size_t cols : {4u, 9u, 30u}) {
        // These resizes also grow the screen from 4 to 6 lines.
        e.term->resize({cols, 6});
        EXPECT_EQ(e.term->selection_text(), wide) << cols;
    }
    // On a short line of history, which keeps its packed row while it fits.
    Engine h(20, 2, 10);
    // "ab cd" ends up in history at line -1. At 3 columns it breaks into "ab " and "cd", so the
    // selection must move to the line's second row.
    h.feed("ab cd\r\nmore\r\n$ ");
    h.term->start_selection(SelectionType::Simple, Point{-1, 3}, Side::Left);
    h.term->update_selection(Point{-1, 4}, Side::Right);
    for (std::size_t cols : {30u, 3u, 12u}) {
        h.term->resize({cols, 2});
        EXPECT_EQ(h.term->selection_text(), "cd") << cols;
    }
}

TEST(Reflow, SelectionDroppedWithItsLines) {
    Engine e(20, 2, 1);
    e.feed("first\r\nsecond line\r\n$ ");
    e.term->start_selection(SelectionType::Simple, Point{-1, 0}, Side::Left);
    e.term->update_selection(Point{-1, 1}, Side::Right);
    // At 4 columns "first" takes 2 rows, "second line" 3 and "$ " 1, while only one row of history
    // is kept.
    e.term->resize({4, 2});  // the line's rows no longer fit the history
    EXPECT_FALSE(e.term->selection());
    Engine alt(20, 3, 10);
    alt.feed("text\x1b[?1049hfull screen");
    alt.term->start_selection(SelectionType::Simple, Point{0, 0}, Side::Left);
    // The alternate screen is cut rather than rewrapped, and there the resize clears the
    // selection.
    alt.term->resize({10, 3});
    EXPECT_FALSE(alt.term->selection());
}

TEST(Resize, AlternateScreenIsCutOrPadded) {
    Engine e(6, 3, 100);
    e.feed("primary text\x1b[?1049h\x1b[Habcdef\r\nline2\r\nline3");
    // Cutting to 2 lines drops the top row to keep the cursor's line, and every row is cut to 3
    // columns. The cursor column 5 is clamped to 2.
    e.term->resize({3, 2});
    EXPECT_EQ(e.screen(), "lin|lin");  // the cursor's line stays on screen
    EXPECT_EQ(e.cursor(), (Point{1, 2}));
    e.term->resize({8, 4});
    // Widening only pads with blanks, so the cut characters do not come back.
    EXPECT_EQ(e.screen(), "lin|lin||");
    e.feed("\x1b[?1049l");
    EXPECT_EQ(e.term->columns(), 8u);
    // The hidden primary screen was rewrapped to 8 columns. "primary " fills one row and "text"
    // takes the next.
    EXPECT_EQ(all_lines(e), "primary|text||");
}

TEST(Resize, TabStopsAndRegionAfterResize) {
    Engine e(10, 4);
    e.feed("\x1b[2;3r");
    e.term->resize({20, 5});
    e.feed("\x1b[5;1H\n");  // full region again: scrolls
    EXPECT_EQ(e.term->history_size(), 1u);
    e.feed("\r\t\tx");
    // Columns 10 to 19 gained the default stop at 16. The second tab lands there, and x leaves the
    // cursor at 17.
    EXPECT_EQ(e.cursor(), (Point{4, 17}));
}

TEST(Resize, TinySizes) {
    Engine e(10, 4);
    e.feed("\xe4\xb8\xad\xe4\xb8\xad abc");
    e.term->resize({1, 1});
    EXPECT_EQ(e.term->columns(), 1u);
    // At one column this prints a wide character and runs ICH and DCH with counts larger than the
    // row.
    e.feed("\xe4\xb8\xadxyz\x1b[5@\x1b[3P");
    // A zero size is clamped to one column by one line.
    e.term->resize({0, 0});
    EXPECT_EQ(e.term->columns(), 1u);
    EXPECT_EQ(e.term->screen_lines(), 1u);
    e.term->resize({5, 3});
    e.feed("ok");
    // The test passes as long as every call above returns.
    SUCCEED();
}

}  // namespace
}  // namespace orvane::term::testing
