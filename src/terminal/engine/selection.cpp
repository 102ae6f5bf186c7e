// Selection: the painted range and the copied text.
#include <algorithm>

#include "terminal/engine/terminal.h"

namespace orvane::term {

void detail_append_utf8(std::string& out, char32_t c);

namespace {

// Both kinds of spacer cell carry no text of their own. One is the right half of a wide character.
// The other is a last-column blank left behind when a wide character moved to the next line.
bool is_spacer(const Cell& c) { return c.has(flags::WideCharSpacer | flags::LeadingWideCharSpacer); }

}  // namespace

// Anchor and active start as the same point and side. A Simple selection therefore has no range
// until update_selection moves the active end.
void Terminal::start_selection(SelectionType type, Point point, Side side) {
    selection_ = Selection{type, point, side, point, side};
}

// Only the active end moves, and the call does nothing when no selection has been started.
void Terminal::update_selection(Point point, Side side) {
    if (!selection_) return;
    selection_->active = point;
    selection_->active_side = side;
}

std::optional<SelectionRange> Terminal::selection_range() const {
    if (!selection_) return std::nullopt;
    const Grid& g = grid();
    // Valid lines run from the oldest history line (negative) to the last screen line. A point
    // above that range becomes column 0 of the oldest line, and one below becomes the last column
    // of the last line, so the selection still reaches the very end.
    const int32_t first = -int32_t(g.history());
    const int32_t last = int32_t(g.lines()) - 1;
    const uint32_t max_col = uint32_t(g.columns() - 1);
    auto clamp = [&](Point p) {
        if (p.line < first) p = Point{first, 0};
        if (p.line > last) p = Point{last, max_col};
        p.column = std::min(p.column, max_col);
        return p;
    };
    Point a = clamp(selection_->anchor), b = clamp(selection_->active);
    Side sa = selection_->anchor_side, sb = selection_->active_side;
    // Orders the ends so a comes first. At the same cell, Right followed by Left means a backward
    // drag, so the sides swap along with the points.
    if (b < a || (a == b && sa == Side::Right && sb == Side::Left)) {
        std::swap(a, b);
        std::swap(sa, sb);
    }
    auto is_sep = [&](const Cell& c) {
        return separators_.find(c.ch) != std::u32string::npos && !is_spacer(c);
    };
    auto cell_at = [&](Point p) -> const Cell& { return g[p.line].cells()[p.column]; };

    SelectionRange range;
    switch (selection_->type) {
    case SelectionType::Simple: {
        if (a == b && sa == sb) return std::nullopt;
        Point s = a, e = b;
        // A Right side leaves its own cell out, so the start steps one cell on. For example, an
        // anchor at column 4 Right and an active end at column 7 Left select columns 5..6.
        if (sa == Side::Right) {
            if (s.column == max_col) {
                if (s.line == last) return std::nullopt;
                s = Point{s.line + 1, 0};
            } else {
                ++s.column;
            }
        }
        // A Left side leaves its own cell out in the same way, so the end steps back one cell.
        // Stepping past either edge of the grid leaves nothing selected.
        if (sb == Side::Left) {
            if (e.column == 0) {
                if (e.line == first) return std::nullopt;
                e = Point{e.line - 1, max_col};
            } else {
                --e.column;
            }
        }
        if (e < s) return std::nullopt;
        range = SelectionRange{s, e, false};
        break;
    }
    case SelectionType::Block: {
        // Block sides are read as cell boundaries: Left is the cell's own column and Right is the
        // next one. For example, column 2 Left and column 5 Right give boundaries 2 and 6, so
        // columns 2..5 are selected. Equal boundaries mean an empty rectangle.
        uint32_t xa = a.column + (sa == Side::Right ? 1 : 0);
        uint32_t xb = b.column + (sb == Side::Right ? 1 : 0);
        uint32_t lo = std::min(xa, xb), hi = std::max(xa, xb);
        if (lo >= hi) return std::nullopt;
        range = SelectionRange{Point{a.line, lo}, Point{b.line, hi - 1}, true};
        break;
    }
    case SelectionType::Semantic: {
        Point s = a, e = b;
        // An end that falls on a separator selects just that cell. Otherwise the start walks back
        // until it meets a separator, the oldest line, or a previous line whose wrapped flag is
        // unset (meaning it does not continue onto this one).
        if (!is_sep(cell_at(s))) {
            while (true) {
                Point prev = s;
                if (prev.column == 0) {
                    if (prev.line == first || !g[prev.line - 1].wrapped) break;
                    prev = Point{prev.line - 1, max_col};
                } else {
                    --prev.column;
                }
                if (is_sep(cell_at(prev))) break;
                s = prev;
            }
        }
        // The end walks forward by the same rule. Crossing to the next line needs the current
        // line's own wrapped flag.
        if (!is_sep(cell_at(e))) {
            while (true) {
                Point next = e;
                if (next.column == max_col) {
                    if (next.line == last || !g[next.line].wrapped) break;
                    next = Point{next.line + 1, 0};
                } else {
                    ++next.column;
                }
                if (is_sep(cell_at(next))) break;
                e = next;
            }
        }
        range = SelectionRange{s, e, false};
        break;
    }
    case SelectionType::Lines: {
        // Whole lines extend over soft-wrapped neighbours, so one logical line is selected even
        // when it spans several rows.
        int32_t s = a.line, e = b.line;
        while (s > first && g[s - 1].wrapped) --s;
        while (e < last && g[e].wrapped) ++e;
        range = SelectionRange{Point{s, 0}, Point{e, max_col}, false};
        break;
    }
    }
    // Wide characters are selected whole.
    if (!range.is_block) {
        // A start on a spacer moves left to take in its wide character. An end on a wide character
        // moves right to take in its spacer. Block ranges are left as they are.
        if (range.start.column > 0 && cell_at(range.start).has(flags::WideCharSpacer)) --range.start.column;
        if (range.end.column < max_col && cell_at(range.end).has(flags::WideChar)) ++range.end.column;
    }
    return range;
}

std::string Terminal::selection_text() const {
    // Copying uses the same range as painting, so the copied text matches what is highlighted.
    std::optional<SelectionRange> range = selection_range();
    if (!range) return {};
    const Grid& g = grid();
    const std::size_t max_col = g.columns() - 1;
    std::string out;
    auto append_cells = [&](const Row& row, std::size_t c0, std::size_t c1) {
        // The bound on row.size() guards rows narrower than the range's columns.
        for (std::size_t c = c0; c <= c1 && c < row.size(); ++c) {
            const Cell& cell = row.cells()[c];
            if (is_spacer(cell)) continue;
            // Empty cells (character 0) copy as spaces. Zero-width characters stored with a cell
            // follow its base character.
            detail_append_utf8(out, cell.ch == 0 ? U' ' : cell.ch);
            if (cell.has(flags::HasZeroWidth))
                for (char32_t z : row.zero_width(c)) detail_append_utf8(out, z);
        }
    };
    // Blanks at the end of a line are the screen's, not the text's: every
    // line loses them, the last one too. They stop at the line feed before.
    auto trim_line_end = [&]() {
        while (!out.empty() && out.back() == ' ') out.pop_back();
    };
    // Trim only what this line added.
    auto trim_from = [&](std::size_t from) {
        while (out.size() > from && out.back() == ' ') out.pop_back();
    };

    // Each block line is cut to the same columns and loses only its own trailing blanks, so a line
    // that added nothing cannot trim earlier lines.
    if (range->is_block) {
        for (int32_t l = range->start.line; l <= range->end.line; ++l) {
            std::size_t from = out.size();
            append_cells(g[l], range->start.column, range->end.column);
            trim_from(from);
            if (l != range->end.line) out.push_back('\n');
        }
        return out;
    }
    // In Lines mode every line, the last one included, ends with a line feed.
    bool lines = selection_->type == SelectionType::Lines;
    for (int32_t l = range->start.line; l <= range->end.line; ++l) {
        const Row& row = g[l];
        std::size_t c0 = l == range->start.line ? range->start.column : 0;
        std::size_t c1 = l == range->end.line ? range->end.column : max_col;
        append_cells(row, c0, c1);
        // A line that was copied out to its last column and wrapped joins the next line untrimmed,
        // so a word split by the wrap comes out whole.
        bool to_end = c1 == max_col;
        if (to_end && row.wrapped && l != range->end.line) continue;  // soft wrap: no break
        trim_line_end();
        if (l != range->end.line || lines) out.push_back('\n');
    }
    return out;
}

}  // namespace orvane::term
