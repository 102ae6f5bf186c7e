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

// A row of history that holds one whole line which fits the new width
// keeps its packed form: only its trailing blanks are cut and its width
// changes. False (the row untouched) when the line needs rewrapping.
bool keep_as_is(Row& row, std::size_t cols) {
    if (!row.packed() || row.has_side_table() || cols < 2 || !cell_is_blank(row.tail())) return false;
    std::size_t n = row.used();
    Cell last;
    while (n > 0 && cell_is_blank(last = row.peek(n - 1))) --n;
    // A wide character alone in the last column moves to the next row.
    if (n > cols || (n == cols && last.has(flags::WideChar))) return false;
    row.cut_packed(n, cols, Cell{});
    return true;
}

struct ZeroWidth {
    std::size_t at;
    std::u32string chars;
};

constexpr std::size_t kNowhere = std::size_t(-1);

// A point that follows its character through the reflow: the cursor and
// the selection's two ends.
struct Tracked {
    std::size_t row = kNowhere, col = 0;  // before: index among the rows, column
    std::size_t offset = kNowhere;        // in the line being rewrapped
    // After: index among the new rows, column, and for the cursor a wrap
    // still pending.
    std::size_t new_row = 0, new_col = 0;
    bool pending = false, found = false;

    void land(std::size_t r, std::size_t c) {
        new_row = r;
        new_col = c;
        pending = false;
        found = true;
    }
};

// Rewraps logical lines into packed rows of the new width. The rows a line
// came from are handed on to the rows it becomes, so their buffers are
// reused rather than each row allocated anew.
class Rewrap {
public:
    Rewrap(std::size_t cols, std::vector<Row>& out, std::span<Tracked> points)
        : cols_(cols), out_(out), points_(points) {}

    // Takes rows [i, j] (one logical line) into the line's cells, dropping a
    // leading spacer at a wrap point and the last row's trailing blanks but
    // those before the cursor. cursor_row is the index of the cursor's row
    // (any value when it is elsewhere), cursor_col its column counting a
    // pending wrap. The tracked points on these rows get their offsets.
    void gather(std::vector<Row>& rows, std::size_t i, std::size_t j, std::size_t cursor_row, std::size_t cursor_col) {
        line_.clear();
        zero_width_.clear();
        for (std::size_t r = i; r <= j; ++r) {
            Row& row = rows[r];
            const std::size_t base = line_.size();
            row.append_written(line_);
            const std::size_t used = row.used();
            const Cell tail = row.tail();
            auto cell = [&](std::size_t c) -> const Cell& { return c < used ? line_[base + c] : tail; };
            std::size_t n = row.size();
            if (r < j && n > 0 && cell(n - 1).has(flags::LeadingWideCharSpacer)) --n;
            if (r == j) {
                std::size_t keep = r == cursor_row ? std::min(n, cursor_col) : 0;
                if (n > used && n > keep && cell_is_blank(tail)) n = std::max(used, keep);
                while (n > keep && cell_is_blank(cell(n - 1))) --n;
            }
            for (Tracked& p : points_)
                if (p.row == r) p.offset = base + p.col;
            line_.resize(base + n, tail);
            if (row.has_side_table()) {
                for (std::size_t c = 0; c < n; ++c)
                    if (line_[base + c].has(flags::HasZeroWidth))
                        zero_width_.push_back(ZeroWidth{base + c, std::u32string(row.zero_width(c))});
            }
            spare_.push_back(std::move(row));
        }
    }

    // Writes the gathered line as rows; the tracked points land on their
    // characters or past the line's end.
    void put_line() {
        const std::size_t pos = cols_ >= 2 && zero_width_.empty() ? by_rows() : by_cells();
        for (Tracked& p : points_) {
            if (p.offset == kNowhere) continue;
            if (p.offset >= line_.size()) {
                const std::size_t extra = p.offset - line_.size();
                p.land(out_.size() - 1, std::min(pos + extra, cols_ - 1));
                p.pending = extra == 0 && pos == cols_;
            }
            p.offset = kNowhere;
        }
    }

private:
    // The points whose offsets are [from, from + n) land on the row being filled.
    void land(std::size_t from, std::size_t n) {
        for (Tracked& p : points_)
            if (p.offset != kNowhere && p.offset >= from && p.offset - from < n) p.land(out_.size(), p.offset - from);
    }

    Row& emit(std::span<const Cell> cells, bool wrapped) {
        Row row;
        if (!spare_.empty()) {
            row = std::move(spare_.back());
            spare_.pop_back();
        }
        row.assign_packed(cells, cols_, Cell{});
        row.wrapped = wrapped;
        return out_.emplace_back(std::move(row));
    }

    // A row's worth of cells at a time, for lines without zero-width
    // characters. Returns the last row's width.
    std::size_t by_rows() {
        const std::size_t size = line_.size();
        for (std::size_t k = 0;;) {
            std::size_t own = std::min(cols_, size - k);
            // A wide character reaching the last column moves to the next
            // row; a leading spacer takes its place.
            const bool lead = own == cols_ && line_[k + own - 1].has(flags::WideChar);
            if (lead) --own;
            land(k, own);
            if (lead) {
                const Cell moved = line_[k + own];
                line_[k + own] = Cell{};
                line_[k + own].flags = flags::LeadingWideCharSpacer;
                emit(std::span<const Cell>(line_.data() + k, cols_), true);
                line_[k + own] = moved;
            } else if (k + own == size) {
                emit(std::span<const Cell>(line_.data() + k, own), false);
                return own;
            } else {
                emit(std::span<const Cell>(line_.data() + k, own), true);
            }
            k += own;
        }
    }

    // Cell by cell, carrying zero-width characters; a grid one column wide
    // holds no wide character.
    std::size_t by_cells() {
        piece_.clear();
        std::vector<ZeroWidth> piece_zw;
        auto finish = [&](bool wrapped) {
            Row& row = emit(piece_, wrapped);
            for (const ZeroWidth& z : piece_zw) row.set_zero_width(z.at, z.chars);
            piece_.clear();
            piece_zw.clear();
        };
        std::size_t next_zw = 0;
        for (std::size_t k = 0; k < line_.size(); ++k) {
            const Cell& cell = line_[k];
            const bool wide = cell.has(flags::WideChar) && cols_ >= 2;
            if (piece_.size() == cols_ || (wide && piece_.size() + 1 == cols_)) {
                if (piece_.size() + 1 == cols_) {
                    Cell lead{};
                    lead.flags = flags::LeadingWideCharSpacer;
                    piece_.push_back(lead);
                }
                finish(true);
            }
            for (Tracked& p : points_)
                if (p.offset == k) p.land(out_.size(), piece_.size());
            std::u32string_view zw;
            if (cell.has(flags::HasZeroWidth)) {
                while (next_zw < zero_width_.size() && zero_width_[next_zw].at < k) ++next_zw;
                if (next_zw < zero_width_.size() && zero_width_[next_zw].at == k) zw = zero_width_[next_zw].chars;
            }
            Cell copy = cell;
            if (copy.has(flags::WideChar) && cols_ < 2) copy.flags &= uint16_t(~flags::WideChar);
            if (copy.has(flags::WideCharSpacer) && cols_ < 2) continue;
            copy.flags &= uint16_t(~flags::HasZeroWidth);
            if (!zw.empty()) {
                copy.flags |= flags::HasZeroWidth;
                piece_zw.push_back(ZeroWidth{piece_.size(), std::u32string(zw)});
            }
            piece_.push_back(copy);
        }
        const std::size_t pos = piece_.size();
        finish(false);
        return pos;
    }

    std::size_t cols_;
    std::vector<Row>& out_;
    std::span<Tracked> points_;
    std::vector<Row> spare_;      // rows already read, whose buffers the next rows take
    std::vector<Cell> line_;      // the logical line's cells
    std::vector<ZeroWidth> zero_width_;  // by offset in the line
    std::vector<Cell> piece_;     // the cells of the row being filled
};

}  // namespace

void Terminal::resize(Dimensions size) {
    std::size_t cols = size.columns == 0 ? 1 : std::min<std::size_t>(size.columns, 0xffff);
    std::size_t lines = size.screen_lines == 0 ? 1 : std::min<std::size_t>(size.screen_lines, 0xffff);
    if (cols == columns() && lines == screen_lines()) return;
    // A selection on the primary screen follows its text; the alternate
    // screen's is dropped.
    Selection* on_primary = selection_ && !modes_.alt_screen ? &*selection_ : nullptr;
    if (!on_primary) selection_.reset();

    // The primary screen's cursor: the live one, or the one saved on entering
    // the alternate screen.
    CursorState alt_cursor = cursor_;
    CursorState& primary_cursor = modes_.alt_screen && saved_primary_.valid ? saved_primary_.cursor : cursor_;
    if (modes_.alt_screen && !saved_primary_.valid) {
        CursorState tmp = cursor_;
        reflow_primary(cols, lines, tmp, nullptr);
    } else {
        reflow_primary(cols, lines, primary_cursor, on_primary);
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

void Terminal::reflow_primary(std::size_t cols, std::size_t lines, CursorState& cur, Selection* selection) {
    const std::size_t old_cols = primary_.columns();
    const std::size_t old_lines = primary_.lines();
    std::vector<Row> rows = primary_.take_rows();
    const std::size_t old_hist = rows.size() - old_lines;
    const std::size_t cursor_abs = old_hist + std::min(cur.line, old_lines - 1);

    // Blank rows below the cursor carry nothing.
    std::size_t end = rows.size();
    while (end > cursor_abs + 1 && row_is_blank(rows[end - 1])) --end;

    // The cursor (its column counting a pending wrap) and the selection's ends.
    Tracked points[3];
    Tracked& cursor = points[0];
    cursor.row = cursor_abs;
    cursor.col = cur.col + (cur.wrap_pending ? 1 : 0);
    if (selection) {
        auto track = [&](Tracked& t, Point p) {
            const int64_t row = int64_t(old_hist) + p.line;
            if (row >= 0 && std::size_t(row) < end) {
                t.row = std::size_t(row);
                t.col = p.column;
            }
        };
        track(points[1], selection->anchor);
        track(points[2], selection->active);
    }

    std::vector<Row> out;
    const Cell blank{};
    if (cols == old_cols) {
        rows.resize(end);
        out = std::move(rows);
        for (Tracked& p : points)
            if (p.row != kNowhere) p.land(p.row, p.col);
        cursor.new_col = cur.col;
        cursor.pending = cur.wrap_pending;
    } else {
        out.reserve(end + end / 4 + 1);
        Rewrap wrap(cols, out, points);
        for (std::size_t i = 0; i < end;) {
            std::size_t j = i;
            while (j + 1 < end && rows[j].wrapped) ++j;
            if (i == j && i != cursor_abs && keep_as_is(rows[i], cols)) {
                for (Tracked& p : points)
                    if (p.row == i) p.land(out.size(), std::min(p.col, cols - 1));
                out.push_back(std::move(rows[i]));
            } else {
                wrap.gather(rows, i, j, cursor_abs, cursor.col);
                wrap.put_line();
            }
            i = j + 1;
        }
        if (!cursor.found) cursor.land(out.empty() ? 0 : out.size() - 1, 0);
    }

    // The last `lines` rows are the screen, keeping the cursor's row on it.
    std::size_t start = 0;
    if (out.size() > lines) {
        start = out.size() - lines;
        if (cursor.new_row < start) start = cursor.new_row;
        out.resize(start + lines);
    }
    // Screen rows are kept as cells; history stays packed.
    for (std::size_t r = start; r < out.size(); ++r) out[r].cells();
    primary_.assign(std::move(out), cols, lines, blank);
    cur.line = cursor.new_row - start;
    cur.col = std::min(cursor.new_col, cols - 1);
    cur.wrap_pending = cursor.pending;

    if (selection) {
        // The selection stays on its text while both ends are still kept.
        const int64_t oldest = -int64_t(primary_.history());
        auto moved = [&](const Tracked& t, Point& p) {
            const int64_t line = int64_t(t.new_row) - int64_t(start);
            if (!t.found || line < oldest || line >= int64_t(lines)) return false;
            p = Point{int32_t(line), uint32_t(t.new_col)};
            return true;
        };
        if (!moved(points[1], selection->anchor) || !moved(points[2], selection->active)) selection_.reset();
    }
}

}  // namespace orvane::term
