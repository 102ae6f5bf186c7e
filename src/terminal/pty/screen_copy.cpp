/*
 * Copies the terminal's visible screen into flat arrays. All rows' cells go into one vector, and
 * zero-width characters into one marks vector indexed by (column, range) entries; each Row records
 * its slice of both. The mailbox hands such a copy from the reader thread to the GUI thread: an
 * atomic flag carries the request, a mutex guards the left copy and its freshness flag, and take
 * swaps buffers, so storage is reused on both sides.
 */
#include "terminal/pty/screen_copy.h"

#include <utility>

namespace orvane {

// Searches only this row's entries, which copy_screen pushes in column order; a column without
// marks gives an empty view.
std::u32string_view ScreenCopy::zero_width_at(std::size_t r, std::size_t column) const {
    const Row& row = rows[r];
    for (std::uint32_t i = row.marks_first; i < row.marks_first + row.marks_count; ++i)
        if (zero_width[i].column == column)
            return std::u32string_view(marks.data() + zero_width[i].first, zero_width[i].count);
    return {};
}

void copy_screen(const term::Terminal& t, ScreenCopy& out) {
    out.columns = t.columns();
    out.lines = t.screen_lines();
    out.modes = t.modes();
    out.display_offset = t.display_offset();
    out.cursor = t.cursor();
    out.cursor_line = t.row(out.cursor.point.line).line_size();
    out.selection = t.selection_range();
    out.colors = t.colors();
    // clear keeps capacity, so copies after the first rarely allocate.
    out.rows.clear();
    out.cells.clear();
    out.zero_width.clear();
    out.marks.clear();
    out.rows.reserve(out.lines);
    out.cells.reserve(out.lines * out.columns);
    for (std::size_t r = 0; r < out.lines; ++r) {
        const term::RowView row = t.visible_row(r);
        const auto cells = row.cells();
        ScreenCopy::Row info;
        info.first = static_cast<std::uint32_t>(out.cells.size());
        info.count = static_cast<std::uint32_t>(cells.size());
        info.marks_first = static_cast<std::uint32_t>(out.zero_width.size());
        info.size = row.line_size();
        out.cells.insert(out.cells.end(), cells.begin(), cells.end());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (!(cells[c].flags & term::flags::HasZeroWidth)) continue;
            const std::u32string_view z = row.zero_width(c);
            if (z.empty()) continue;
            out.zero_width.push_back({static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(out.marks.size()),
                                      static_cast<std::uint32_t>(z.size())});
            out.marks.insert(out.marks.end(), z.begin(), z.end());
        }
        // For example, with marks_first 5 and two marked cells in the row, zero_width grows to 7
        // and marks_count is 2.
        info.marks_count = static_cast<std::uint32_t>(out.zero_width.size()) - info.marks_first;
        out.rows.push_back(info);
    }
    out.taken = true;
}

void ScreenMailbox::offer_if_asked(const term::Terminal& t) {
    // The plain load skips the exchange in the common case where nothing was asked. The exchange
    // clears the request, so a later chunk does not copy again for the same ask.
    if (!wanted_.load(std::memory_order_acquire) || !wanted_.exchange(false, std::memory_order_acq_rel)) return;
    std::lock_guard g(lock_);
    copy_screen(t, left_);
    fresh_ = true;
}

bool ScreenMailbox::take(ScreenCopy& into) {
    std::lock_guard g(lock_);
    if (!fresh_) return false;
    // The GUI gets the new copy, and left_ takes the GUI's old storage to fill next time.
    std::swap(into, left_);
    fresh_ = false;
    return true;
}

void ScreenMailbox::withdraw() {
    wanted_.store(false, std::memory_order_release);
    std::lock_guard g(lock_);
    fresh_ = false;
}

}  // namespace orvane
