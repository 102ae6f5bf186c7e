// A copy of what the view paints of one screen (its visible rows, modes,
// cursor, selection and colour overrides), taken under the engine lock so
// that the painting is built after the lock is released; and the mailbox
// through which the reader thread hands the GUI thread such a copy when the
// GUI could not take the lock at once.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "terminal/engine/terminal.h"

namespace orvane {

struct ScreenCopy {
    struct Row {
        std::uint32_t first = 0, count = 0;          // its cells: cells[first, first + count)
        std::uint32_t marks_first = 0, marks_count = 0;  // its zero-width entries
        term::LineSize size = term::LineSize::Single;
    };
    struct ZeroWidth {
        std::uint32_t column = 0;
        std::uint32_t first = 0, count = 0;  // marks[first, first + count)
    };

    std::size_t columns = 0, lines = 0;
    term::Modes modes;
    std::size_t display_offset = 0;
    term::CursorInfo cursor{};
    term::LineSize cursor_line = term::LineSize::Single;  // the size of the cursor's row
    std::optional<term::SelectionRange> selection;
    term::ColorTable colors;
    std::vector<Row> rows;  // the visible rows, top first
    std::vector<term::Cell> cells;
    std::vector<ZeroWidth> zero_width;
    std::vector<char32_t> marks;
    bool taken = false;  // holds a screen (false until the first copy)

    std::span<const term::Cell> row_cells(std::size_t r) const {
        return std::span(cells).subspan(rows[r].first, rows[r].count);
    }
    // The zero-width characters attached to a cell of a visible row.
    std::u32string_view zero_width_at(std::size_t r, std::size_t column) const;
};

// Copies the terminal's visible screen into `out`, reusing its storage.
// Call with the engine lock held.
void copy_screen(const term::Terminal& t, ScreenCopy& out);

// The reader thread holds the engine lock after each chunk anyway: when the
// GUI asked, it leaves a copy there, so the GUI never queues for the lock
// behind a flood of output and the reader never waits for a frame.
class ScreenMailbox {
public:
    // GUI thread: a copy is wanted after the chunk the reader works on.
    void ask() { wanted_.store(true, std::memory_order_release); }
    // Reader thread, engine lock held: leaves a copy when one was asked for.
    void offer_if_asked(const term::Terminal& t);
    // GUI thread: swaps the copy left since the last call into `into`.
    bool take(ScreenCopy& into);
    // GUI thread, engine lock held: the GUI copied the screen itself, so
    // nothing older may be taken later and nothing more is wanted.
    void withdraw();

    // GUI thread only: the copy the last frame painted.
    ScreenCopy shown;

private:
    std::atomic<bool> wanted_{false};
    std::mutex lock_;
    bool fresh_ = false;
    ScreenCopy left_;
};

}  // namespace orvane
