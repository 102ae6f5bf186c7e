#include "terminal/engine/grid.h"

#include <algorithm>
#include <cstring>

namespace orvane::term {

// ---- RowView

std::span<const Cell> RowView::cells() const {
    if (!row_) return {};
    return row_->cells();
}

bool RowView::wrapped() const { return row_ && row_->wrapped; }

LineSize RowView::line_size() const { return row_ ? row_->line_size : LineSize::Single; }

std::u32string_view RowView::zero_width(std::size_t col) const {
    if (!row_ || col >= row_->size() || !row_->cells()[col].has(flags::HasZeroWidth)) return {};
    return row_->zero_width(col);
}

// ---- Row

void Row::reset(const Cell& blank) {
    std::size_t end = blank == tail_ ? used_ : cells_.size();
    std::fill_n(cells_.begin(), end, blank);
    used_ = 0;
    tail_ = blank;
    wrapped = false;
    line_size = LineSize::Single;
    extras_.reset();
}

void Row::clear(std::size_t from, std::size_t to, const Cell& blank) {
    if (to > cells_.size()) to = cells_.size();
    if (from >= to) return;
    if (to == cells_.size() && blank == tail_) {
        if (from < used_) {
            std::fill(cells_.begin() + std::ptrdiff_t(from), cells_.begin() + std::ptrdiff_t(used_), blank);
            used_ = std::uint32_t(from);
        }
        return;
    }
    std::ranges::fill(edit(from, to - from), blank);
}

void Row::resize(std::size_t cols, const Cell& blank) {
    if (cols < cells_.size()) {
        cells_.resize(cols);
        if (used_ > cols) used_ = std::uint32_t(cols);
        if (cols > 0 && cells_[cols - 1].has(flags::WideChar)) edit(cols - 1) = blank;
        if (extras_) {
            std::erase_if(*extras_, [&](const Extra& e) { return e.col >= cols; });
        }
    } else {
        // The new cells hold `blank`; when the old tail held something else
        // it now counts as used.
        if (!(blank == tail_)) {
            used_ = std::uint32_t(cells_.size());
            tail_ = blank;
        }
        cells_.resize(cols, blank);
    }
}

std::u32string_view Row::zero_width(std::size_t col) const {
    if (!extras_) return {};
    for (const Extra& e : *extras_)
        if (e.col == col) return e.chars;
    return {};
}

void Row::add_zero_width(std::size_t col, char32_t c) {
    if (col >= cells_.size()) return;
    if (!extras_) extras_ = std::make_unique<std::vector<Extra>>();
    Extra* entry = nullptr;
    for (Extra& e : *extras_)
        if (e.col == col) entry = &e;
    if (!entry) entry = &extras_->emplace_back(Extra{uint16_t(col), {}});
    Cell& cell = edit(col);
    if (!cell.has(flags::HasZeroWidth)) {
        entry->chars.clear();
        cell.flags |= flags::HasZeroWidth;
    }
    if (entry->chars.size() < kMaxZeroWidth) entry->chars.push_back(c);
}

void Row::copy_zero_width(std::size_t to_col, const Row& from, std::size_t from_col) {
    std::u32string_view zw = from.zero_width(from_col);
    if (to_col >= cells_.size()) return;
    edit(to_col).flags &= uint16_t(~flags::HasZeroWidth);
    for (char32_t c : zw) add_zero_width(to_col, c);
}

void Row::move_cells(std::size_t dst, std::size_t src, std::size_t count) {
    if (count == 0 || dst == src) return;
    std::memmove(static_cast<void*>(edit(dst, count).data()), cells_.data() + src, count * sizeof(Cell));
    if (!extras_) return;
    std::vector<Extra>& list = *extras_;
    std::vector<Extra> kept;
    kept.reserve(list.size());
    for (Extra& e : list) {
        if (e.col >= src && e.col < src + count) {
            e.col = uint16_t(e.col + dst - src);
            kept.push_back(std::move(e));
        } else if (!(e.col >= dst && e.col < dst + count)) {
            kept.push_back(std::move(e));
        }
    }
    list.swap(kept);
}

std::size_t Row::memory_bytes() const {
    std::size_t n = cells_.capacity() * sizeof(Cell);
    if (extras_) {
        n += sizeof(*extras_) + extras_->capacity() * sizeof(Extra);
        for (const Extra& e : *extras_) n += e.chars.capacity() * sizeof(char32_t);
    }
    return n;
}

// ---- Grid

Grid::Grid(std::size_t columns, std::size_t lines, std::size_t max_history, const Cell& blank)
    : columns_(columns), lines_(lines), max_history_(max_history) {
    ring_.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i) ring_.emplace_back(columns, blank);
}

Grid::Pushed Grid::scroll_up(std::size_t top, std::size_t bottom, std::size_t n, const Cell& blank, bool to_history) {
    Pushed pushed;
    if (bottom > lines_) bottom = lines_;
    if (top >= bottom || n == 0) return pushed;
    std::size_t height = bottom - top;
    if (n > height) n = height;
    if (top == 0 && bottom == lines_ && to_history) {
        // The whole screen: rotate the ring; the top line becomes history.
        for (std::size_t i = 0; i < n; ++i) {
            if (history_ < max_history_) {
                if (zero_ == 0) {
                    ring_.emplace_back(columns_, blank);
                } else {
                    ring_.insert(ring_.begin() + std::ptrdiff_t(zero_), Row(columns_, blank));
                    ++zero_;
                }
                ++history_;
                ++pushed.added;
            } else {
                if (max_history_ > 0) ++pushed.dropped;
                ring_[zero_].reset(blank);
                zero_ = zero_ + 1 == ring_.size() ? 0 : zero_ + 1;
            }
        }
        return pushed;
    }
    for (std::size_t i = top; i + n < bottom; ++i) std::swap((*this)[int64_t(i)], (*this)[int64_t(i + n)]);
    for (std::size_t i = bottom - n; i < bottom; ++i) (*this)[int64_t(i)].reset(blank);
    return pushed;
}

void Grid::scroll_down(std::size_t top, std::size_t bottom, std::size_t n, const Cell& blank) {
    if (bottom > lines_) bottom = lines_;
    if (top >= bottom || n == 0) return;
    std::size_t height = bottom - top;
    if (n > height) n = height;
    for (std::size_t i = bottom; i-- > top + n;) std::swap((*this)[int64_t(i)], (*this)[int64_t(i - n)]);
    for (std::size_t i = top; i < top + n; ++i) (*this)[int64_t(i)].reset(blank);
}

std::vector<Row> Grid::take_rows() {
    std::rotate(ring_.begin(), ring_.begin() + std::ptrdiff_t(zero_), ring_.end());
    zero_ = 0;
    std::vector<Row> out = std::move(ring_);
    ring_.clear();
    history_ = 0;
    return out;
}

void Grid::assign(std::vector<Row>&& rows, std::size_t columns, std::size_t lines, const Cell& blank) {
    columns_ = columns;
    lines_ = lines;
    while (rows.size() < lines) rows.emplace_back(columns, blank);
    std::size_t hist = rows.size() - lines;
    if (hist > max_history_) {
        rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(hist - max_history_));
        hist = max_history_;
    }
    ring_ = std::move(rows);
    zero_ = 0;
    history_ = hist;
}

void Grid::clear_history() {
    if (history_ == 0) return;
    std::vector<Row> rows = take_rows();
    std::vector<Row> screen;
    screen.reserve(lines_);
    for (std::size_t i = rows.size() - lines_; i < rows.size(); ++i) screen.push_back(std::move(rows[i]));
    ring_ = std::move(screen);
    zero_ = 0;
    history_ = 0;
}

void Grid::clear_screen(const Cell& blank) {
    for (std::size_t i = 0; i < lines_; ++i) (*this)[int64_t(i)].reset(blank);
}

void Grid::resize_plain(std::size_t columns, std::size_t lines, std::size_t drop_top, const Cell& blank) {
    std::vector<Row> rows = take_rows();
    if (drop_top > rows.size()) drop_top = rows.size();
    rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(drop_top));
    if (rows.size() > lines) rows.resize(lines);
    for (Row& r : rows) r.resize(columns, blank);
    assign(std::move(rows), columns, lines, blank);
}

std::size_t Grid::memory_bytes() const {
    std::size_t n = sizeof(*this) + ring_.capacity() * sizeof(Row);
    for (const Row& r : ring_) n += r.memory_bytes();
    return n;
}

}  // namespace orvane::term
