// Selection: the painted range and the copied text.
#include <gtest/gtest.h>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

// One row of the copy table: the bytes fed to a fresh 10x4 engine, the selection started at a on
// side sa and extended to b on side sb, and the exact text it must copy; points are written as
// {line, column}.
struct SelCase {
    const char* name;
    const char* input;  // on a 10x4 screen
    SelectionType type;
    Point a;
    Side sa;
    Point b;
    Side sb;
    const char* text;
};
// gtest calls PrintTo to show a failing parameter, so a failure names its case instead of dumping
// the struct's bytes.
void PrintTo(const SelCase& c, std::ostream* os) { *os << c.name; }

class SelectionText : public ::testing::TestWithParam<SelCase> {};

// Each case builds its own engine, so no selection, history or pen carries over from one row to
// the next.
TEST_P(SelectionText, Copies) {
    const SelCase& c = GetParam();
    Engine e(10, 4);
    e.feed(c.input);
    e.term->start_selection(c.type, c.a, c.sa);
    // Only the far end moves here; the copied text comes out the same whichever end lies first, as
    // simple_backwards and block_reversed_corners check.
    e.term->update_selection(c.b, c.sb);
    EXPECT_EQ(e.term->selection_text(), c.text);
}

// Side picks the half of a cell a point lies on: in simple_sides_exclude the start on the right of
// column 0 and the end on the left of column 4 both leave their cells out, so only columns 1 to 3,
// "ell", are copied.
constexpr Side L = Side::Left;
constexpr Side R = Side::Right;
using T = SelectionType;

// Blanks at a line's end are trimmed, but blanks before a soft wrap stay because wrapped rows join
// with no newline; semantic cases grow to the nearest separators; the last argument names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(Table, SelectionText, ::testing::Values(
    SelCase{"simple_in_line", "hello world", T::Simple, {0, 1}, L, {0, 3}, R, "ell"},
    SelCase{"simple_backwards", "hello world", T::Simple, {0, 3}, R, {0, 1}, L, "ell"},
    SelCase{"simple_sides_exclude", "hello", T::Simple, {0, 0}, R, {0, 4}, L, "ell"},
    SelCase{"simple_empty_same_point", "hello", T::Simple, {0, 2}, L, {0, 2}, L, ""},
    SelCase{"simple_one_cell", "hello", T::Simple, {0, 2}, L, {0, 2}, R, "l"},
    SelCase{"simple_two_lines_trims", "ab   \r\ncd", T::Simple, {0, 0}, L, {1, 9}, R, "ab\ncd"},
    SelCase{"last_line_trims", "ab   \r\ncd   ", T::Simple, {0, 0}, L, {1, 6}, R, "ab\ncd"},
    SelCase{"one_line_ending_in_blanks_trims", "foo   bar", T::Simple, {0, 0}, L, {0, 5}, R, "foo"},
    SelCase{"blanks_inside_a_wrapped_line_stay", "01234     abc", T::Simple, {0, 0}, L, {1, 2}, R, "01234     abc"},
    SelCase{"soft_wrap_joins", "0123456789abc", T::Simple, {0, 5}, L, {1, 1}, R, "56789ab"},
    SelCase{"wide_selected_whole", "a\xe4\xb8\xad" "b", T::Simple, {0, 2}, L, {0, 2}, R, "\xe4\xb8\xad"},
    SelCase{"zero_width_copied", "e\xcc\x81x", T::Simple, {0, 0}, L, {0, 1}, R, "e\xcc\x81x"},
    SelCase{"semantic_word", "foo bar(baz)", T::Semantic, {0, 5}, L, {0, 5}, L, "bar"},
    SelCase{"semantic_separators", "a,b|c:d\"e'f", T::Semantic, {0, 2}, L, {0, 2}, L, "b"},
    SelCase{"semantic_on_separator", "ab cd", T::Semantic, {0, 2}, L, {0, 2}, L, ""},  // a blank alone copies nothing
    SelCase{"semantic_across_wrap", "123 4567890abc de", T::Semantic, {1, 1}, L, {1, 1}, L, "4567890abc"},
    SelCase{"semantic_box_line", "x\xe2\x94\x82wordy\xe2\x94\x82", T::Semantic, {0, 3}, L, {0, 3}, L, "wordy"},
    SelCase{"semantic_extends_both_ends", "one two three", T::Semantic, {0, 1}, L, {0, 5}, L, "one two"},
    SelCase{"lines", "one\r\ntwo\r\nthree", T::Lines, {0, 5}, L, {1, 0}, L, "one\ntwo\n"},
    SelCase{"lines_follow_wrap", "0123456789ab\r\nz", T::Lines, {1, 0}, L, {1, 0}, L, "0123456789ab\n"},
    SelCase{"block", "abcdef\r\nghijkl\r\nmn", T::Block, {0, 1}, L, {2, 3}, R, "bcd\nhij\nn"},
    SelCase{"block_reversed_corners", "abcdef\r\nghijkl", T::Block, {1, 3}, R, {0, 1}, L, "bcd\nhij"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SelectionRange, ForPainting) {
    Engine e(10, 4);
    e.feed("hello world");
    EXPECT_FALSE(e.term->selection_range().has_value());
    e.term->start_selection(SelectionType::Simple, {0, 2}, Side::Left);
    // A selection that has only been started covers no cell, so there is nothing to paint until it
    // is updated.
    EXPECT_FALSE(e.term->selection_range().has_value());  // nothing covered yet
    e.term->update_selection({1, 3}, Side::Left);
    auto r = e.term->selection_range();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->start, (Point{0, 2}));
    EXPECT_EQ(r->end, (Point{1, 2}));
    EXPECT_FALSE(r->is_block);
    EXPECT_TRUE(r->contains({0, 9}));
    EXPECT_FALSE(r->contains({0, 1}));
    EXPECT_FALSE(r->contains({1, 3}));

    e.term->start_selection(SelectionType::Block, {2, 5}, Side::Left);
    e.term->update_selection({0, 2}, Side::Right);
    r = e.term->selection_range();
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->is_block);
    EXPECT_EQ(r->start, (Point{0, 3}));
    EXPECT_EQ(r->end, (Point{2, 4}));
    EXPECT_FALSE(r->contains({1, 5}));
    EXPECT_TRUE(r->contains({1, 3}));
}

TEST(SelectionRange, StaysOnItsTextWhileOutputScrolls) {
    Engine e(10, 3, 2);
    e.feed("target\r\nx\r\n");
    e.term->start_selection(SelectionType::Simple, {0, 0}, Side::Left);
    e.term->update_selection({0, 5}, Side::Right);
    e.feed("y\r\n");
    ASSERT_TRUE(e.term->selection());
    // The anchor moved with its text: negative lines are history, so after one scroll the
    // selection starts on line -1.
    EXPECT_EQ(e.term->selection()->anchor.line, -1);
    EXPECT_EQ(e.term->selection_text(), "target");
    e.feed("z\r\n");
    EXPECT_EQ(e.term->selection_text(), "target");
    // Its line leaves the history (limit 2): the selection is dropped.
    e.feed("w\r\n");
    // Once its line is beyond the history limit the selection is dropped rather than left pointing
    // at other text.
    EXPECT_FALSE(e.term->selection().has_value());
    EXPECT_EQ(e.term->selection_text(), "");
}

TEST(SelectionRange, ClearedByClearAndEraseDisplay) {
    Engine e(10, 3, 10);
    e.feed("a\r\nb\r\nc\r\nd");
    e.term->start_selection(SelectionType::Lines, {-1, 0}, Side::Left);
    // Clearing the history drops a selection that starts in it.
    e.term->clear_history();
    EXPECT_FALSE(e.term->selection().has_value());
    e.term->start_selection(SelectionType::Lines, {0, 0}, Side::Left);
    // ED 2 drops a selection even when it lies on the screen.
    e.feed("\x1b[2J");
    EXPECT_FALSE(e.term->selection().has_value());
}

TEST(SelectionRange, HistoryLinesSelectable) {
    Engine e(10, 2, 10);
    // On a 2-line screen the first line goes to history at -1, so the selection below runs from
    // history into the screen.
    e.feed("old line\r\nnew\r\nlast");
    e.term->start_selection(SelectionType::Simple, {-1, 0}, Side::Left);
    e.term->update_selection({0, 2}, Side::Right);
    EXPECT_EQ(e.term->selection_text(), "old line\nnew");
}

}  // namespace
}  // namespace orvane::term::testing
