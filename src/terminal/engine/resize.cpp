// Resizing: the primary screen reflows soft-wrapped lines; the alternate
// screen is cut or padded.
#include <algorithm>

#include "terminal/engine/terminal.h"

namespace orvane::term {

namespace {

bool cell_is_blank(const Cell& c) {
    return c.ch == U' ' && c.flags == 0 && c.bg == Color(NamedColor::Background);
}

bool row_is_blank(const Row& r) {
    if (r.wrapped) return false;
    for (const Cell& c : r.cells())
        if (!cell_is_blank(c)) return false;
    return true;
}

struct LineCell {
    const Row* row;
    std::size_t col;
};

}  // namespace

void Terminal::resize(Dimensions size) {
    std::size_t cols = size.columns == 0 ? 1 : std::min<std::size_t>(size.columns, 0xffff);
    std::size_t lines = size.screen_lines == 0 ? 1 : std::min<std::size_t>(size.screen_lines, 0xffff);
    if (cols == columns() && lines == screen_lines()) return;
    selection_.reset();

    // The primary screen's cursor: the live one, or the one saved on entering
    // the alternate screen.
    CursorState alt_cursor = cursor_;
    CursorState& primary_cursor = modes_.alt_screen && saved_primary_.valid ? saved_primary_.cursor : cursor_;
    if (modes_.alt_screen && !saved_primary_.valid) {
        CursorState tmp = cursor_;
        reflow_primary(cols, lines, tmp);
    } else {
        reflow_primary(cols, lines, primary_cursor);
    }

    // Alternate screen: cut or pad, keeping its cursor line on screen.
    std::size_t drop = 0;
    if (modes_.alt_screen && alt_cursor.line >= lines) drop = alt_cursor.line - lines + 1;
    alt_.resize_plain(cols, lines, drop, Cell{});
    if (modes_.alt_screen) {
        cursor_ = alt_cursor;
        cursor_.line -= drop;
        cursor_.col = std::min(cursor_.col, cols - 1);
        if (cursor_.col != cols - 1) cursor_.wrap_pending = false;
    }
    auto clamp = [&](Saved& s) {
        s.cursor.line = std::min(s.cursor.line, lines - 1);
        s.cursor.col = std::min(s.cursor.col, cols - 1);
    };
    clamp(saved_alt_);
    if (modes_.alt_screen) clamp(saved_primary_);

    scroll_top_ = 0;
    scroll_bottom_ = lines;
    widen_tabs();
    display_offset_ = std::min(display_offset_, history_size());
}

void Terminal::reflow_primary(std::size_t cols, std::size_t lines, CursorState& cur) {
    const std::size_t old_cols = primary_.columns();
    const std::size_t old_lines = primary_.lines();
    std::vector<Row> rows = primary_.take_rows();
    const std::size_t old_hist = rows.size() - old_lines;
    const std::size_t cursor_abs = old_hist + std::min(cur.line, old_lines - 1);

    // Blank rows below the cursor carry nothing.
    std::size_t end = rows.size();
    while (end > cursor_abs + 1 && row_is_blank(rows[end - 1])) --end;

    std::vector<Row> out;
    std::size_t new_cursor_abs = 0, new_col = 0;
    bool pending = false;
    const Cell blank{};

    if (cols == old_cols) {
        rows.resize(end);
        out = std::move(rows);
        new_cursor_abs = cursor_abs;
        new_col = cur.col;
        pending = cur.wrap_pending;
    } else {
        out.reserve(end + end / 4 + 1);
        std::vector<LineCell> line;
        std::size_t i = 0;
        bool cursor_found = false;
        while (i < end) {
            std::size_t j = i;
            while (j + 1 < end && rows[j].wrapped) ++j;
            // The logical line's cells; a leading spacer at a wrap point is dropped.
            line.clear();
            std::size_t cursor_offset = std::size_t(-1);
            for (std::size_t r = i; r <= j; ++r) {
                const Row& row = rows[r];
                std::size_t n = row.size();
                if (r < j && n > 0 && row.cells()[n - 1].has(flags::LeadingWideCharSpacer)) --n;
                if (r == j) {
                    // Blanks at the end are dropped, except those before the cursor.
                    std::size_t keep = r == cursor_abs ? std::min(n, cur.col + (cur.wrap_pending ? 1 : 0)) : 0;
                    while (n > keep && cell_is_blank(row.cells()[n - 1])) --n;
                }
                if (r == cursor_abs) cursor_offset = line.size() + cur.col + (cur.wrap_pending ? 1 : 0);
                for (std::size_t c = 0; c < n; ++c) line.push_back(LineCell{&row, c});
            }
            // Re-wrap at the new width.
            out.emplace_back(cols, blank);
            std::size_t pos = 0;
            for (std::size_t k = 0; k < line.size(); ++k) {
                const Row& src = *line[k].row;
                const Cell& cell = src.cells()[line[k].col];
                bool wide = cell.has(flags::WideChar) && cols >= 2;
                if (pos == cols || (wide && pos + 1 == cols)) {
                    if (pos + 1 == cols) {
                        Cell lead = blank;
                        lead.flags = flags::LeadingWideCharSpacer;
                        out.back().edit(pos) = lead;
                    }
                    out.back().wrapped = true;
                    out.emplace_back(cols, blank);
                    pos = 0;
                }
                if (k == cursor_offset) {
                    new_cursor_abs = out.size() - 1;
                    new_col = pos;
                    pending = false;
                    cursor_found = true;
                }
                Cell copy = cell;
                if (copy.has(flags::WideChar) && cols < 2) copy.flags &= uint16_t(~flags::WideChar);
                if (copy.has(flags::WideCharSpacer) && cols < 2) continue;
                copy.flags &= uint16_t(~flags::HasZeroWidth);
                out.back().edit(pos) = copy;
                if (cell.has(flags::HasZeroWidth)) out.back().copy_zero_width(pos, src, line[k].col);
                ++pos;
            }
            if (cursor_offset != std::size_t(-1) && cursor_offset >= line.size()) {
                std::size_t extra = cursor_offset - line.size();
                new_cursor_abs = out.size() - 1;
                pending = extra == 0 && pos == cols;
                new_col = std::min(pos + extra, cols - 1);
                cursor_found = true;
            }
            i = j + 1;
        }
        if (!cursor_found) {
            new_cursor_abs = out.empty() ? 0 : out.size() - 1;
            new_col = 0;
        }
        for (Row& r : out) r.resize(cols, blank);
    }

    // The last `lines` rows are the screen, keeping the cursor's row on it.
    std::size_t start = 0;
    if (out.size() > lines) {
        start = out.size() - lines;
        if (new_cursor_abs < start) start = new_cursor_abs;
        out.resize(start + lines);
    }
    for (Row& r : out) r.resize(cols, blank);
    primary_.assign(std::move(out), cols, lines, blank);
    cur.line = new_cursor_abs - start;
    cur.col = std::min(new_col, cols - 1);
    cur.wrap_pending = pending;
}

}  // namespace orvane::term
