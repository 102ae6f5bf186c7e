// Lines of history are stored packed; what is read back must be the cells
// as they were written, and the lines that take their storage start blank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpora.h"
#include "terminal/engine/fixture.h"
#include "terminal/engine/row_copy.h"

namespace orvane::term::testing {
namespace {

TEST(PackedHistory, RowsReadBackAsWritten) {
    const std::string cases[] = {
        "plain text",
        "\x1b[31mred\x1b[42mon green\x1b[0m plain",
        "\x1b[1;4;38;2;1;2;3mrgb\x1b[58:5:3m\x1b[0m",
        "\xe4\xb8\xad\xe6\x96\x87x",                  // wide characters and their spacers
        "\xc3\xa9\xc2\xa3\xc3\xb1",                  // Latin-1 letters, one byte each when packed
        "e\xcc\x81" "a\xcc\x88",                     // combining marks in the side table
        "xxxxxxxxxxx\xe4\xb8\xad",                   // a wide character wrapped from the last column
        "\x1b[44m\x1b[K\x1b[0mbg",                    // an erase with a background colour
        "\x1b[44m\x1b[2K\x1b[0m",
        "\x1b#6wide",                                 // a double-width line
        "\xf0\x9f\x98\x80!",                          // outside the basic plane
        "\x1b[7m \x1b[0m \x1b[9m-\x1b[0m",
        "",
    };
    for (const std::string& input : cases) {
        SCOPED_TRACE(input);
        Engine e(12, 2, 50);
        e.feed(input);
        const RowCopy first = copy_of(e.term->row(0));
        const RowCopy second = copy_of(e.term->row(1));
        e.feed("\x1b[2;1H\n\n");  // both lines scroll into history
        ASSERT_EQ(e.term->history_size(), 2u);
        EXPECT_EQ(copy_of(e.term->row(-2)), first);
        EXPECT_EQ(copy_of(e.term->row(-1)), second);
        e.term->scroll_display(2);
        EXPECT_EQ(copy_of(e.term->visible_row(0)), first);
    }
}

// Plain output through a small screen with history matches a tall screen
// without any, cell for cell: the history's packed rows read back whole and
// every line that reused a dropped one's storage started blank.
TEST(PackedHistory, HistoryMatchesATallScreen) {
    for (const auto& corpus : {bench::corpus_plain(60000), bench::corpus_sgr(60000), bench::corpus_cjk(60000)}) {
        const std::size_t cols = 37, tall = 40, lines = 7;
        Engine a(cols, tall, 0), b(cols, lines, tall - lines);
        a.feed(corpus);
        b.feed(corpus);
        ASSERT_EQ(b.term->history_size(), tall - lines);
        for (std::size_t l = 0; l < tall; ++l) {
            SCOPED_TRACE(l);
            ASSERT_EQ(copy_of(b.term->row(int32_t(l) - int32_t(tall - lines))), copy_of(a.term->row(int32_t(l))));
        }
    }
}

// One small piece of output: text in changing pens, tabs, overwrites,
// erases, edits, wide characters and scrolled regions.
std::string random_op(bench::Rng& r) {
    static const char* kOps[] = {"\r\n", "\t", "\r", "\x1b[K", "\x1b[1K", "\x1b[2K", "\x1b[3X", "\x1b[2@",
                                 "\x1b[2P", "\x1b[5C", "\x1b[2;4r", "\x1b[r", "\x1bM", "\n", "\x1b[2S",
                                 "\x1b[0m", "\x1b[1;31m", "\x1b[44m", "\xe4\xb8\xad", "e\xcc\x81", "\x1b[2J"};
    const unsigned k = r.below(40);
    if (k < 21) return kOps[k];
    return bench::word(r) + (k % 3 ? " " : "");
}

// Every line that scrolls into history reads back as it was on the screen
// just before, whichever way it was written; a second engine fed the same
// output and never read until the end holds the same lines, so cells
// cleared lazily never show through.
TEST(PackedHistory, LinesEnterHistoryAsTheyWereOnScreen) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        bench::Rng r(seed);
        const std::size_t cols = 12 + r.below(30), lines = 4 + r.below(6);
        Engine seen(cols, lines, 5000), unseen(cols, lines, 5000);
        for (int i = 0; i < 1500; ++i) {
            const std::string op = random_op(r);
            std::vector<RowCopy> before;
            for (std::size_t l = 0; l < lines; ++l) before.push_back(copy_of(seen.term->row(int32_t(l))));
            const std::size_t history = seen.term->history_size();
            seen.feed(op);
            unseen.feed(op);
            const std::size_t entered = seen.term->history_size() - history;
            for (std::size_t k = 0; k < entered && k < lines; ++k)
                ASSERT_EQ(copy_of(seen.term->row(int32_t(k) - int32_t(entered))), before[k])
                    << "seed " << seed << " op " << i;
        }
        ASSERT_EQ(unseen.term->history_size(), seen.term->history_size());
        for (int32_t l = -int32_t(seen.term->history_size()); l < int32_t(lines); ++l)
            ASSERT_EQ(copy_of(unseen.term->row(l)), copy_of(seen.term->row(l))) << "seed " << seed << " line " << l;
    }
}

TEST(PackedHistory, NewLinesTakeTheBackgroundOfTheBlank) {
    Engine e(10, 2, 2);
    for (int i = 0; i < 5; ++i) e.feed("\x1b[0mabcdefghij\r\n");
    e.feed("\x1b[41m\r\n\r\n");
    Cell blank;
    blank.bg = NamedColor::Red;
    for (int line : {0, 1})
        for (const Cell& c : e.term->row(line).cells()) EXPECT_EQ(c, blank) << line;
}

// Full lines of history take a small part of their cells' size; reading them
// all unpacks them, and the next change packs them again without changing
// what they hold.
TEST(PackedHistory, ReadRowsArePackedAgain) {
    const std::size_t cols = 200, lines = 10, history = 1000;
    Engine e(cols, lines, history);
    for (std::size_t i = 0; i < history + lines; ++i)
        e.feed("\x1b[3" + std::to_string(i % 8) + "m" + std::string(cols, char('a' + i % 26)));
    const std::size_t cells_size = history * cols * sizeof(Cell);
    const std::size_t packed = e.term->memory_bytes();
    EXPECT_LT(packed, cells_size / 4);
    std::vector<RowCopy> before;
    for (std::size_t i = 1; i <= history; ++i) before.push_back(copy_of(e.term->row(-int32_t(i))));
    EXPECT_GT(e.term->memory_bytes(), cells_size);
    e.term->scroll_display(1);
    EXPECT_LT(e.term->memory_bytes(), packed + cells_size / 10);
    for (std::size_t i = 1; i <= history; ++i) ASSERT_EQ(copy_of(e.term->row(-int32_t(i))), before[i - 1]) << i;
    e.feed("\r\n");
    EXPECT_LT(e.term->memory_bytes(), packed + cells_size / 10);
}

}  // namespace
}  // namespace orvane::term::testing
