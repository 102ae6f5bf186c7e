#pragma once
// Rows and the ring of rows behind one screen (its lines plus its history).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/engine/cell.h"

namespace orvane::term {

// One stored row. Zero-width characters live in a small side table that
// exists only for rows that have any. The row knows how far it was written:
// every cell from there on reads as the blank it was last cleared with.
// Clearing the whole row is lazy: a line scrolled in only moves that mark,
// and the old cells past it are blanked when they are next read or written.
// Writes go through `edit` or `write_ascii`, which move the mark.
//
// A row of history is kept packed: the written cells' characters (one byte
// each when every one is Latin-1 and plain, else four) after runs of equal
// colours and attributes. Reading its cells unpacks it again, so what is
// read is always the cells as written. While a row holds only ASCII printed
// from left to right, it keeps its text in its packed buffer and its runs
// as they were printed, so packing it reads no cell.
class Row {
public:
    Row() = default;
    Row(std::size_t cols, const Cell& blank) : cells_(cols, blank), tail_(blank), cols_(std::uint32_t(cols)) {}

    std::span<const Cell> cells() const {
        if (form_ != Form::Cells) unpack();
        else if (stale_ > used_) settle();
        return cells_;
    }
    // One cell, without blanking what was cleared lazily.
    const Cell& at(std::size_t col) const {
        if (form_ != Form::Cells) unpack();
        return col < used_ ? cells_[col] : tail_;
    }
    std::size_t size() const { return cols_; }
    // Cells [from, from + n) for writing.
    std::span<Cell> edit(std::size_t from, std::size_t n) {
        if (form_ != Form::Cells) unpack();
        plain_ = false;
        if (from + n > used_) {
            if (stale_ > used_) settle();
            used_ = std::uint32_t(from + n);
        }
        return std::span<Cell>(cells_.data() + from, n);
    }
    Cell& edit(std::size_t col) { return edit(col, 1)[0]; }
    // Cells [from, from + n) for a caller that writes every one of them and
    // reads none: what they held is not restored first.
    Cell* overwrite(std::size_t from, std::size_t n) {
        if (form_ != Form::Cells) unpack();
        plain_ = false;
        if (from + n > used_) mark_written(from, n);
        return cells_.data() + from;
    }
    // Writes n printable ASCII characters in `pen` (which carries no
    // structural flags) from col on.
    void write_ascii(std::size_t col, const uint8_t* s, std::size_t n, const Cell& pen) {
        if (plain_ || form_ != Form::Cells) {
            write_ascii_tracked(col, s, n, pen);
            return;
        }
        // A row that is neither plain nor packed takes the characters as they come.
        store_ascii(col, s, n, pen);
    }
    // Cells [from, to) become `blank`. Through the row's end with the blank
    // its tail already holds, only the written part is touched.
    void clear(std::size_t from, std::size_t to, const Cell& blank);
    // How many leading cells may differ from the blank the row was cleared with.
    std::size_t used() const { return used_; }

    bool wrapped = false;
    LineSize line_size = LineSize::Single;  // DECDWL/DECDHL: a line of twice-wide cells

    // Most zero-width characters kept per cell; more are dropped.
    static constexpr std::size_t kMaxZeroWidth = 16;

    void reset(const Cell& blank);  // every cell blank, not wrapped, no side table
    void resize(std::size_t cols, const Cell& blank);
    std::u32string_view zero_width(std::size_t col) const;
    void add_zero_width(std::size_t col, char32_t c);
    void copy_zero_width(std::size_t to_col, const Row& from, std::size_t from_col);
    // Move count cells from src to dst within the row, with their zero-width characters.
    void move_cells(std::size_t dst, std::size_t src, std::size_t count);
    bool has_side_table() const { return extras_ != nullptr; }
    std::size_t memory_bytes() const;

    bool packed() const { return form_ != Form::Cells; }
    // What every cell from used() on reads as.
    const Cell& tail() const { return tail_; }
    // The cell at col, read from the packed form without unpacking the row.
    Cell peek(std::size_t col) const;
    // Appends the written cells, [0, used()), to out; a packed row stays packed.
    void append_written(std::vector<Cell>& out) const;
    // The row becomes a packed row `cols` wide holding `cells` and then
    // `blank`, not wrapped, single size, without zero-width characters. Its
    // buffers are reused, so a row handed on by a reflow costs no allocation.
    void assign_packed(std::span<const Cell> cells, std::size_t cols, const Cell& blank);
    // A packed row keeps its first n cells (n <= used()) and becomes `cols`
    // wide (at least n) with `blank` after them, single size.
    void cut_packed(std::size_t n, std::size_t cols, const Cell& blank);
    // Attaches zero-width characters to the cell at col, which already
    // carries HasZeroWidth (as a row filled by assign_packed does).
    void set_zero_width(std::size_t col, std::u32string_view chars);
    // Pack the row and free its cells.
    void pack();
    // Pack the row and hand its cell storage to `fresh`, which becomes a
    // row of `blank` as wide as this one: a line entering history gives
    // its cells to the line entering the screen.
    void pack_into(Row& fresh, const Cell& blank);

private:
    struct Extra {
        uint16_t col;
        std::u32string chars;
    };
    enum class Form : uint8_t { Cells, Narrow, Wide };
    struct PenRun {
        std::uint32_t end;
        std::uint32_t rest;
        std::uint64_t colours;
    };
    // Fills the packed form: from the runs and `plain_text` (the text kept
    // apart from packed_) or in place when the row is one plain run, else
    // from the cells; false when they do not fit it.
    bool pack_cells(const uint8_t* plain_text = nullptr);
    // Fills the packed form from cells [0, n) (n is used_); false when they do not fit it.
    bool pack_from(const Cell* c, std::size_t n);
    // Writes the packed form's used_ cells to out.
    void decode(Cell* out) const;
    void print_run(std::size_t end, std::uint64_t colours, std::uint32_t rest);
    void write_ascii_tracked(std::size_t col, const uint8_t* s, std::size_t n, const Cell& pen);
    // Cells [from, from + n), which reach past the written part, count as
    // written; the cells skipped before them that were cleared lazily are blanked.
    void mark_written(std::size_t from, std::size_t n) {
        if (stale_ > used_) {
            if (from > used_) blank_stale(from);
            if (stale_ <= from + n) stale_ = 0;
        }
        used_ = std::uint32_t(from + n);
    }
    // The cells of n ASCII characters in `pen` from col on, counted as written.
    void store_ascii(std::size_t col, const uint8_t* s, std::size_t n, const Cell& pen) {
        if (col + n > used_) mark_written(col, n);
        Cell* c = cells_.data() + col;
        Cell t = pen;
        for (std::size_t j = 0; j < n; ++j) {
            t.ch = s[j];
            c[j] = t;
        }
    }
    void blank_stale(std::size_t to) const;  // cells [used_, to) cleared lazily become the tail
    uint8_t* packed_buffer(std::size_t bytes, bool wide);  // room for the packed form
    void unpack() const;
    void settle() const;                  // blanks the cells cleared lazily

    mutable std::vector<Cell> cells_;  // empty while packed
    // Packed form: runs_ records of (end column, the 12 colour and attribute
    // bytes of a cell), then used_ characters. While the row holds cells and
    // is plain, the text of its cells after room for one record.
    mutable std::unique_ptr<uint8_t[]> packed_;
    std::unique_ptr<std::vector<Extra>> extras_;
    Cell tail_;  // what every cell from used_ on reads as
    std::uint32_t used_ = 0;
    std::uint32_t cols_ = 0;
    mutable std::uint32_t packed_cap_ = 0;
    std::uint32_t runs_ = 0;
    // Cells [used_, stale_) still hold what they held before a lazy clear.
    mutable std::uint32_t stale_ = 0;
    // While the row is plain: the runs of equal pens over the written cells.
    std::vector<PenRun> pen_runs_;
    mutable Form form_ = Form::Cells;
    // Every written cell is printed ASCII, packed_ holds their text and
    // pen_runs_ their pens.
    mutable bool plain_ = true;
};

// A screen of `lines` rows of `columns` cells, with up to `max_history` rows
// of history above it, kept in a ring: scrolling a full screen into history
// moves an index, not cells. The ring grows only as history is stored.
class Grid {
public:
    Grid(std::size_t columns, std::size_t lines, std::size_t max_history, const Cell& blank = Cell{});

    std::size_t columns() const { return columns_; }
    std::size_t lines() const { return lines_; }
    std::size_t history() const { return history_; }
    std::size_t max_history() const { return max_history_; }

    // line in [-history(), lines()). Reading a packed row unpacks it; a
    // later change packs such rows of history again once there are many.
    Row& operator[](int64_t line) { return ring_[slot(line)]; }
    const Row& operator[](int64_t line) const {
        const Row& r = ring_[slot(line)];
        if (r.packed()) {
            r.cells();
            ++unpacked_reads_;
        }
        return r;
    }
    // Pack the rows of history that reading unpacked, when they are many.
    void repack_history();

    // Scroll lines [top, bottom) up by n, filling with blank rows. When the
    // region is the whole screen (and to_history) the lines go into history. Returns the
    // number of lines that entered history and how many old ones were dropped.
    struct Pushed { std::size_t added = 0, dropped = 0; };
    Pushed scroll_up(std::size_t top, std::size_t bottom, std::size_t n, const Cell& blank, bool to_history = true);
    void scroll_down(std::size_t top, std::size_t bottom, std::size_t n, const Cell& blank);

    void clear_history();
    void clear_screen(const Cell& blank);

    // Replace the whole content: rows oldest first; the last `lines` rows are
    // the screen (fewer rows are padded with blank rows at the bottom).
    void assign(std::vector<Row>&& rows, std::size_t columns, std::size_t lines, const Cell& blank);
    // Take every stored row out, oldest first (the grid is left empty).
    std::vector<Row> take_rows();
    // Cut or pad to columns by lines without reflow; lines leave or enter at the bottom.
    // drop_top rows are removed from the top first (to keep the cursor on screen).
    void resize_plain(std::size_t columns, std::size_t lines, std::size_t drop_top, const Cell& blank);

    std::size_t memory_bytes() const;

private:
    std::size_t index(int64_t line) const {
        std::size_t i = zero_ + std::size_t(int64_t(history_) + line);
        return i >= ring_.size() ? i - ring_.size() : i;
    }
    // The ring index of a line: screen lines through order_.
    std::size_t slot(int64_t line) const { return index(line < 0 ? line : int64_t(order_[std::size_t(line)])); }
    // Puts every screen line back in its own place, so that order_ is the
    // identity (before the ring itself turns or rows are taken out).
    void settle_order();
    void reset_order();

    std::vector<Row> ring_;  // history_ + lines_ rows
    std::size_t zero_ = 0;   // ring index of the oldest row
    // Scrolling a region turns this list rather than moving rows: screen
    // line i is stored where line order_[i] would be.
    std::vector<std::uint32_t> order_;
    bool ordered_ = true;  // order_ is the identity
    std::size_t columns_, lines_, history_ = 0, max_history_;
    mutable std::size_t unpacked_reads_ = 0;
};

}  // namespace orvane::term
