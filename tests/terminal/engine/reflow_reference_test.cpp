// Reflow compared with a reference that rewraps full rows of cells one cell
// at a time. The engine rewraps packed history in place and a row at a
// time; both must give the same rows, cell for cell, and the same cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/engine/fixture.h"
#include "terminal/engine/row_copy.h"

namespace orvane::term::testing {
namespace {

std::vector<RowCopy> all_rows(const Engine& e) {
    std::vector<RowCopy> rows;
    for (int32_t l = -int32_t(e.term->history_size()); l < int32_t(e.term->screen_lines()); ++l)
        rows.push_back(copy_of(e.term->row(l)));
    return rows;
}

bool blank(const Cell& c) { return c.ch == U' ' && c.flags == 0 && c.bg == Color(NamedColor::Background); }

struct Before {
    std::vector<RowCopy> rows;  // history and screen, oldest first
    std::size_t lines;
    std::size_t cursor_row, cursor_col;  // cursor_row indexes rows
    bool pending;
};

struct After {
    std::vector<RowCopy> rows;
    Point cursor;
};

// The reflow as full cells: each logical line's cells, without a leading
// spacer at a wrap point and without the last row's trailing blanks (but
// those before the cursor), laid out again cell by cell.
After reference_reflow(const Before& s, std::size_t cols, std::size_t lines, std::size_t limit) {
    const std::vector<RowCopy>& rows = s.rows;
    const std::size_t old_cols = rows.front().cells.size();
    auto fresh = [&] {
        RowCopy r;
        r.cells.assign(cols, Cell{});
        r.zero_width.assign(cols, {});
        return r;
    };
    std::size_t end = rows.size();
    auto row_blank = [](const RowCopy& r) {
        if (r.wrapped) return false;
        for (const Cell& c : r.cells)
            if (!blank(c)) return false;
        return true;
    };
    while (end > s.cursor_row + 1 && row_blank(rows[end - 1])) --end;
    std::vector<RowCopy> out;
    std::size_t cur_row = 0, cur_col = 0;
    if (cols == old_cols) {
        out.assign(rows.begin(), rows.begin() + std::ptrdiff_t(end));
        cur_row = s.cursor_row;
        cur_col = s.cursor_col;
    } else {
        bool found = false;
        const std::size_t cursor_col = s.cursor_col + (s.pending ? 1 : 0);
        for (std::size_t i = 0; i < end;) {
            std::size_t j = i;
            while (j + 1 < end && rows[j].wrapped) ++j;
            std::vector<std::pair<const RowCopy*, std::size_t>> line;
            std::size_t offset = std::size_t(-1);
            for (std::size_t r = i; r <= j; ++r) {
                std::size_t n = old_cols;
                if (r < j && rows[r].cells[n - 1].has(flags::LeadingWideCharSpacer)) --n;
                if (r == j) {
                    const std::size_t keep = r == s.cursor_row ? std::min(n, cursor_col) : 0;
                    while (n > keep && blank(rows[r].cells[n - 1])) --n;
                }
                if (r == s.cursor_row) offset = line.size() + cursor_col;
                for (std::size_t c = 0; c < n; ++c) line.emplace_back(&rows[r], c);
            }
            out.push_back(fresh());
            std::size_t pos = 0;
            for (std::size_t k = 0; k < line.size(); ++k) {
                const Cell& cell = line[k].first->cells[line[k].second];
                const bool wide = cell.has(flags::WideChar) && cols >= 2;
                if (pos == cols || (wide && pos + 1 == cols)) {
                    if (pos + 1 == cols) out.back().cells[pos].flags = flags::LeadingWideCharSpacer;
                    out.back().wrapped = true;
                    out.push_back(fresh());
                    pos = 0;
                }
                if (k == offset) {
                    cur_row = out.size() - 1;
                    cur_col = pos;
                    found = true;
                }
                Cell copy = cell;
                if (copy.has(flags::WideChar) && cols < 2) copy.flags &= uint16_t(~flags::WideChar);
                if (copy.has(flags::WideCharSpacer) && cols < 2) continue;
                const std::u32string& zw = line[k].first->zero_width[line[k].second];
                copy.flags &= uint16_t(~flags::HasZeroWidth);
                if (!zw.empty()) copy.flags |= flags::HasZeroWidth;
                out.back().cells[pos] = copy;
                out.back().zero_width[pos] = zw;
                ++pos;
            }
            if (offset != std::size_t(-1) && offset >= line.size()) {
                cur_row = out.size() - 1;
                cur_col = std::min(pos + offset - line.size(), cols - 1);
                found = true;
            }
            i = j + 1;
        }
        if (!found) {
            cur_row = out.empty() ? 0 : out.size() - 1;
            cur_col = 0;
        }
    }
    std::size_t start = 0;
    if (out.size() > lines) {
        start = out.size() - lines;
        if (cur_row < start) start = cur_row;
        out.resize(start + lines);
    }
    while (out.size() < lines) out.push_back(fresh());
    const std::size_t history = out.size() - lines;
    if (history > limit) out.erase(out.begin(), out.begin() + std::ptrdiff_t(history - limit));
    return After{std::move(out), Point{int32_t(cur_row - start), uint32_t(std::min(cur_col, cols - 1))}};
}

struct Content {
    const char* name;
    const char* bytes;
};

const Content kContents[] = {
    {"short_lines", "one\r\ntwo\r\nthree\r\n$ "},
    {"coloured_wrapped", "\x1b[31mred text that \x1b[44mruns over\x1b[0m the edge of the line and on\r\n$ "},
    {"wide_at_edges", "ab\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97" "abc\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\r\nx\xe4\xb8\xad"},
    {"combining_marks", "e\xcc\x81" "abcdefghije\xcc\x81klmnop\xcc\x88q\r\n\xe4\xb8\xad\xcc\x81z\r\n"},
    {"blank_tails", "\x1b[32mgreen   \x1b[0m\r\n\x1b[44m\x1b[K\x1b[0mbg tail\r\n\x1b[7m  \x1b[0m\r\n   \r\n"},
    {"latin1_and_astral", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 smile \xc2\xa3\xc3\xb1 and more text here\r\n"},
    {"double_width_line", "\x1b#6wide\r\nnext line\r\n"},
    {"tabs", "a\tb\tc\r\n\x1b[33mx\ty\x1b[0m\r\n"},
    {"cursor_inside_wrapped", "aaaaaaaaaaaaaabbbbbbbbbbbbbbcccc\x1b[2;5H"},
    {"cursor_past_text", "ab\x1b[1;9H"},
    {"pending_wrap", "abcdefghijkl"},
    {"many_lines", "1\r\n22\r\n333 three three\r\n4444\r\n55555 five five five five\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11"},
    {"empty", ""},
};

constexpr std::size_t kCols = 12, kLines = 4;

// The content, on screen or pushed into history (where it is packed)
// below a prompt.
void feed(Engine& e, const Content& c, bool into_history) {
    e.feed(c.bytes);
    if (into_history) e.feed("\r\n\r\n\r\n\r\n\r\n$ ");
}

// The cursor waits to wrap when a character written now lands on the next row.
bool pending_wrap(Engine& probe) {
    const Point at = probe.cursor();
    if (at.column + 1 != probe.term->columns()) return false;
    probe.feed("#");
    return probe.term->row(at.line)[at.column].ch != U'#';
}

Before before_of(Engine& twin, Engine& probe) {
    Before s;
    s.rows = all_rows(twin);
    s.lines = twin.term->screen_lines();
    s.cursor_row = twin.term->history_size() + std::size_t(twin.cursor().line);
    s.cursor_col = twin.cursor().column;
    s.pending = pending_wrap(probe);
    return s;
}

struct Step {
    std::size_t cols, lines;
};

// Each content, on screen and in history, through a chain of sizes. The
// engine under test is never read until the chain ends, so its history
// stays packed from step to step; a twin, read before every step, gives
// the reference its input and is checked at every step.
TEST(ReflowReference, MatchesFullCellReflow) {
    const std::vector<std::vector<Step>> chains = {
        {{5, 4}}, {{3, 2}}, {{7, 6}}, {{11, 4}}, {{13, 3}}, {{24, 4}}, {{40, 8}}, {{12, 2}},
        {{5, 4}, {40, 6}, {3, 3}, {12, 4}},
        {{20, 4}, {30, 5}, {40, 6}, {25, 3}, {6, 9}},
        {{2, 4}, {13, 2}},
    };
    for (std::size_t limit : {std::size_t(30), std::size_t(3)}) {
        for (const Content& c : kContents) {
            for (bool into_history : {false, true}) {
                for (const std::vector<Step>& chain : chains) {
                    Engine tested(kCols, kLines, limit), twin(kCols, kLines, limit);
                    feed(tested, c, into_history);
                    feed(twin, c, into_history);
                    After expected;
                    for (std::size_t s = 0; s < chain.size(); ++s) {
                        SCOPED_TRACE(::testing::Message() << c.name << (into_history ? " in history" : "")
                                                          << " limit " << limit << " step " << s << " to "
                                                          << chain[s].cols << "x" << chain[s].lines);
                        Engine probe(kCols, kLines, limit);
                        feed(probe, c, into_history);
                        for (std::size_t p = 0; p < s; ++p) probe.term->resize({chain[p].cols, chain[p].lines});
                        expected = reference_reflow(before_of(twin, probe), chain[s].cols, chain[s].lines, limit);
                        twin.term->resize({chain[s].cols, chain[s].lines});
                        tested.term->resize({chain[s].cols, chain[s].lines});
                        ASSERT_EQ(all_rows(twin), expected.rows);
                        ASSERT_EQ(twin.cursor(), expected.cursor);
                    }
                    SCOPED_TRACE(::testing::Message() << c.name << (into_history ? " in history" : "") << " limit "
                                                      << limit << " chain of " << chain.size());
                    EXPECT_EQ(all_rows(tested), expected.rows);
                    EXPECT_EQ(tested.cursor(), expected.cursor);
                }
            }
        }
    }
}

// Rows a reflow handed on are recycled as new lines enter a full history:
// after a round trip through a narrow width, the engine holds what one that
// was always wide holds.
TEST(ReflowReference, RecycledRowsReadBackAsWritten) {
    const char* before = "\x1b[35mlong coloured line of text\x1b[0m\r\nshort\r\n\xe4\xb8\xad\xe6\x96\x87 wide e\xcc\x81\r\n$ ";
    const char* after = "\r\nafter one\r\n\x1b[44mafter\x1b[0m two\r\nafter three\r\nafter four";
    Engine e(12, 3, 3), wide(30, 3, 3);
    e.feed(before);
    e.term->resize({5, 3});
    e.term->resize({30, 3});
    e.feed(after);
    wide.feed(before).feed(after);
    EXPECT_EQ(all_rows(e), all_rows(wide));
}

}  // namespace
}  // namespace orvane::term::testing
