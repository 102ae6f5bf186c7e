// Non-ASCII text held whole in one read is printed a run at a time; fed a
// byte at a time, the same text is printed a character at a time. Both must
// leave the same cells, history and cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include "corpora.h"
#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

// Every stored row cell by cell (character, flags, colours, zero-width
// characters), whether it wrapped, and the cursor: one line of text per row.
std::string snapshot(const Terminal& t) {
    std::string out;
    char buf[64];
    for (int32_t l = -int32_t(t.history_size()); l < int32_t(t.screen_lines()); ++l) {
        RowView r = t.row(l);
        for (std::size_t c = 0; c < r.size(); ++c) {
            const Cell& cell = r[c];
            uint32_t fg, bg;
            std::memcpy(&fg, &cell.fg, 4);
            std::memcpy(&bg, &cell.bg, 4);
            std::snprintf(buf, sizeof buf, "%X/%X/%X/%X", unsigned(cell.ch), unsigned(cell.flags), fg, bg);
            out += buf;
            for (char32_t z : r.zero_width(c)) out += "+" + std::to_string(unsigned(z));
            out += ' ';
        }
        out += r.wrapped() ? "wrapped\n" : "\n";
    }
    return out + "cursor " + std::to_string(t.cursor_point().line) + "," + std::to_string(t.cursor_point().column);
}

// Feeds the input whole and byte by byte to two engines, then one more
// character to each (which shows a pending wrap), comparing after each.
void expect_runs_match_characters(std::size_t cols, const std::string& input) {
    Engine whole(cols, 4, 20), bytes(cols, 4, 20);
    whole.feed(input);
    for (char c : input) bytes.feed(std::string_view(&c, 1));
    EXPECT_EQ(snapshot(*whole.term), snapshot(*bytes.term));
    whole.feed("\xe4\xb8\xad" "Z");
    bytes.feed("\xe4\xb8\xad" "Z");
    EXPECT_EQ(snapshot(*whole.term), snapshot(*bytes.term));
}

TEST(PrintRuns, MatchPrintingACharacterAtATime) {
    const std::string zhong = "\xe4\xb8\xad", wen = "\xe6\x96\x87", e_acute = "\xc3\xa9";
    std::string long_run;
    for (int i = 0; i < 300; ++i) long_run += i % 3 ? zhong : e_acute;
    struct Case {
        std::size_t cols;
        std::string input;
    } cases[] = {
        {12, zhong + wen + zhong + wen + zhong + wen + zhong},          // wraps with the last column left blank
        {12, "xxxxxxxxxxx" + zhong + e_acute},                         // one column left for a wide character
        {12, zhong + wen + zhong + "\x1b[1;2H" + e_acute + zhong + wen},  // lands across wide characters
        {12, zhong + wen + "\x1b[1;1H" + e_acute},                     // cuts the first one in half
        {12, "\x1b[?7l" + long_run},                                   // without autowrap
        {12, "abc\x1b[1;1H\x1b[4h" + zhong + e_acute},                  // insert mode
        {12, "e\xcc\x81" + zhong + "\xcc\x81\xe2\x80\x8b" + e_acute},  // zero-width characters in a run
        {12, "xxxxxxxxxxxx\xcc\x81" + zhong},                           // a mark during a pending wrap
        {12, e_acute + "\xc2\x85" + zhong},                            // a C1 control is not printed
        {12, "\x1b#6" + zhong + wen + zhong + wen + e_acute},           // a double-width line
        {12, "\x1b)0\x1b~" + e_acute + "\xc3\xaa"},                     // DEC graphics in GR
        {12, "\x1bN" + e_acute + e_acute},                              // a single shift
        {12, "\x1b[31;44m" + zhong + "\x1b[0m" + e_acute + "\x1b[1;1H\x1b[K" + wen},
        {1, zhong + e_acute + zhong},                                   // a screen one column wide
        {300, long_run + long_run},                                     // runs longer than one handover
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        expect_runs_match_characters(c.cols, c.input);
    }
}

TEST(PrintRuns, MatchOnRandomText) {
    static const char* kPieces[] = {"\xe4\xb8\xad", "\xe3\x81\x82", "\xf0\x9f\x98\x80", "\xc3\xa9", "\xcc\x81",
                                    "\xf0\x9f\x87\xa9",
                                    "ab ", "\r\n", "\r", "\b", "\t", "\x1b[3;5H", "\x1b[2P", "\x1b[3@", "\x1b[K",
                                    "\x1b[?7l", "\x1b[?7h", "\x1b[4h", "\x1b[4l", "\x1b[7m", "\x1b[m", "\x1b#6"};
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        bench::Rng r(seed);
        std::string input;
        for (int i = 0; i < 400; ++i) input += kPieces[r.below(r.below(2) ? 6 : sizeof kPieces / sizeof *kPieces)];
        SCOPED_TRACE(seed);
        expect_runs_match_characters(7 + seed % 9, input);
    }
}

}  // namespace
}  // namespace orvane::term::testing
