/*
 * Stores the terminal's screen and scrollback as rows that can change form. A row holds either
 * full cells or a packed form: run records (end column, both colours, the non-structural flags)
 * followed by one or four bytes per written cell. History rows are packed as they enter history
 * and unpacked when they are edited. Plain ASCII written at a row's end is also tracked as text
 * plus pen runs, so packing it later needs no pass over the cells. Grid keeps its rows in a ring
 * with history before the screen, and region scrolls only permute a line order until settle_order
 * applies it.
 */
#include "terminal/engine/grid.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace orvane::term {

// ---- RowView

std::span<const Cell> RowView::cells() const {
    // A view without a row reads as an empty, unwrapped, single-size line, here and in the two
    // methods below.
    if (!row_) return {};
    return row_->cells();
}

bool RowView::wrapped() const { return row_ && row_->wrapped; }

LineSize RowView::line_size() const { return row_ ? row_->line_size : LineSize::Single; }

std::u32string_view RowView::zero_width(std::size_t col) const {
    // The flag is checked first, so an old side-table entry for a cell whose flag was cleared is
    // never returned.
    if (!row_ || col >= row_->size() || !row_->cells()[col].has(flags::HasZeroWidth)) return {};
    return row_->zero_width(col);
}

// ---- Row

namespace {
// A run record: its end column, both colours, then the flags other than the
// structural ones and the reserved half.
constexpr std::size_t kRunBytes = 4 + 8 + 4;
// Shifting the structural nibble (bits 12 to 15) right by 12 brings it to 0 to 15, and shifting it
// left by 24 - 12 puts it in a wide character's top byte.
constexpr int kStructuralShift = 12;  // the structural flags are the top four bits
static_assert(flags::Structural == 0xf000);
static_assert(sizeof(Color) == 4);
// The colours and the flags each form one contiguous block, so each can be copied or compared as a
// single 8-byte or 4-byte integer.
static_assert(offsetof(Cell, bg) == offsetof(Cell, fg) + 4);
static_assert(offsetof(Cell, reserved) == offsetof(Cell, flags) + 2);

std::uint64_t colours_of(const Cell& c) {
    std::uint64_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&c) + offsetof(Cell, fg), sizeof v);
    return v;
}
std::uint32_t flags_and_reserved(const Cell& c) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&c) + offsetof(Cell, flags), sizeof v);
    return v;
}
// The flags other than the structural ones, with the reserved half above them.
std::uint32_t rest_of(const Cell& c) { return flags_and_reserved(c) & ~std::uint32_t(flags::Structural); }

// Record layout: end column at byte 0, both colours at byte 4, flags plus reserved at byte 12. A
// row with 3 runs therefore starts its text at byte 48.
void put_run(uint8_t* at, std::uint32_t end, std::uint64_t colours, std::uint32_t rest) {
    std::memcpy(at, &end, 4);
    std::memcpy(at + 4, &colours, 8);
    std::memcpy(at + 12, &rest, 4);
}

// The cell a run record paints, its character left to the caller.
Cell run_pen(const uint8_t* run) {
    std::uint32_t rest;
    std::memcpy(&rest, run + 12, sizeof rest);
    Cell t;
    std::memcpy(reinterpret_cast<uint8_t*>(&t) + offsetof(Cell, fg), run + 4, 8);
    // The low half of the stored value is the flags and the high half is the reserved field.
    t.flags = uint16_t(rest);
    t.reserved = uint16_t(rest >> 16);
    return t;
}
}  // namespace

// Fills every stale cell past the written part with the tail cell and forgets the stale mark, so
// afterwards every cell past used_ really is the tail.
void Row::settle() const {
    blank_stale(stale_);
    stale_ = 0;
}

// A plain row's runs after printing up to end (the cells before it are
// printed or blanks in the same pen as the tail).
void Row::print_run(std::size_t end, std::uint64_t colours, std::uint32_t rest) {
    // Text in the same pen as the last run extends that run; any other pen starts a new run. For
    // example, "ab" then "cd" in one pen leaves one run ending at 4, but "cd" in bold leaves runs
    // ending at 2 and at 4.
    if (!pen_runs_.empty() && pen_runs_.back().colours == colours && pen_runs_.back().rest == rest) {
        // An overwrite that ends before the run's end leaves that end where it was.
        if (end > pen_runs_.back().end) pen_runs_.back().end = std::uint32_t(end);
    } else {
        pen_runs_.push_back(PenRun{std::uint32_t(end), rest, colours});
    }
}

// Writes ASCII bytes into the cells and, while the row stays plain, into the tracked text and pen
// runs. Any write that the runs cannot describe ends tracking for this row.
void Row::write_ascii_tracked(std::size_t col, const uint8_t* s, std::size_t n, const Cell& pen) {
    if (n == 0) return;
    // Plain tracking only works on the cells form; unpack also clears plain_, so a packed row is
    // never tracked again until it is reset.
    if (form_ != Form::Cells) unpack();
    // Fast path: appending exactly at used_, with a buffer big enough for one run record plus a
    // full line of text.
    if (plain_ && col == used_ && packed_cap_ >= kRunBytes + cols_) {
        // Text that goes on where the written part ends (a fresh line, or
        // the next run of one): its characters and its pen follow the rest.
        if (used_ == 0) pen_runs_.clear();
        // The text goes after the room kept for one run record, which is where pack_cells expects
        // to find it.
        std::memcpy(packed_.get() + kRunBytes + col, s, n);
        print_run(col + n, colours_of(pen), flags_and_reserved(pen));
        store_ascii(col, s, n, pen);
        return;
    }
    if (plain_) {
        const std::uint64_t cv = colours_of(pen);
        const std::uint32_t rv = flags_and_reserved(pen);
        // Without a full-line buffer, a row that already holds written text cannot be tracked; an
        // empty row simply gets a buffer.
        if (packed_cap_ < kRunBytes + cols_) {
            if (used_ > 0) {
                plain_ = false;
            } else {
                packed_.reset(new uint8_t[kRunBytes + cols_]);
                packed_cap_ = std::uint32_t(kRunBytes + cols_);
            }
        }
        // A write from column 0 that covers all the written text replaces it, so the old runs go.
        if (col == 0 && n >= used_) {
            pen_runs_.clear();
        } else if (col < used_) {
            // Overwriting keeps the runs only inside the last run, in its pen.
            const std::size_t last_start = pen_runs_.size() > 1 ? pen_runs_[pen_runs_.size() - 2].end : 0;
            // With runs ending at 5 and 10 in pens A and B, writing in pen B at column 7 keeps the
            // row plain; writing at column 3, or in pen A, does not.
            if (col < last_start || pen_runs_.back().colours != cv || pen_runs_.back().rest != rv) plain_ = false;
        } else if (col > used_ && plain_) {
            // Blanks skipped over (a tab) are text too.
            if ((tail_.flags & flags::Structural) == 0 && tail_.ch < 0x80) {
                // The skipped gap is filled with the tail's character and recorded in the tail's
                // pen, matching what the cells hold there.
                std::memset(packed_.get() + kRunBytes + used_, int(tail_.ch), col - used_);
                print_run(col, colours_of(tail_), flags_and_reserved(tail_));
            } else {
                plain_ = false;
            }
        }
        if (plain_) {
            std::memcpy(packed_.get() + kRunBytes + col, s, n);
            print_run(col + n, cv, rv);
        }
    }
    store_ascii(col, s, n, pen);
}

void Row::blank_stale(std::size_t to) const {
    // Only the cells between used_ and the smaller of `to` and stale_ are written; used_ itself
    // does not move.
    std::fill(cells_.begin() + used_, cells_.begin() + std::ptrdiff_t(std::min<std::size_t>(to, stale_)), tail_);
}

void Row::reset(const Cell& blank) {
    // A packed row gets a fresh set of cells outright.
    if (form_ != Form::Cells) {
        form_ = Form::Cells;
        cells_.assign(cols_, blank);
        stale_ = 0;
    } else if (blank == tail_) {
        // With the same blank as the tail nothing is written now: the old text is only marked
        // stale, and blank_stale blanks it later.
        if (used_ > stale_) stale_ = used_;
    } else {
        // A different blank must cover every cell at once, because the stale mark assumes that the
        // blank is the tail.
        std::ranges::fill(cells_, blank);
        stale_ = 0;
    }
    used_ = 0;
    tail_ = blank;
    plain_ = true;
    pen_runs_.clear();
    wrapped = false;
    line_size = LineSize::Single;
    // The zero-width side table goes with the text.
    extras_.reset();
}

void Row::clear(std::size_t from, std::size_t to, const Cell& blank) {
    if (form_ != Form::Cells) unpack();
    if (to > cols_) to = cols_;
    if (from >= to) return;
    // Clearing to the end in the tail's blank only pulls used_ back; a clear anywhere else, or in
    // another blank, edits the cells directly.
    if (to == cols_ && blank == tail_) {
        if (from < used_) {
            // Erased cells are blanked now: a redraw writes them again soon,
            // and a row with nothing stale past its written part is written
            // fastest.
            std::fill(cells_.begin() + std::ptrdiff_t(from), cells_.begin() + used_, blank);
            used_ = std::uint32_t(from);
            if (plain_) {
                // Runs that start at or after `from` are dropped, and the last one left is cut to
                // end at `from`. For example, runs ending at 5 and 10, cleared from 3, leave one
                // run ending at 3.
                while (!pen_runs_.empty() && (pen_runs_.size() > 1 ? pen_runs_[pen_runs_.size() - 2].end : 0) >= from)
                    pen_runs_.pop_back();
                if (!pen_runs_.empty()) pen_runs_.back().end = std::uint32_t(from);
            }
        }
        return;
    }
    std::ranges::fill(edit(from, to - from), blank);
}

void Row::resize(std::size_t cols, const Cell& blank) {
    if (cols == cols_) return;
    cells();  // unpacked and settled
    plain_ = false;
    cols_ = std::uint32_t(cols);
    if (cols < cells_.size()) {
        cells_.resize(cols);
        if (used_ > cols) used_ = std::uint32_t(cols);
        // A wide character left in the new last column would lose its spacer, so it is blanked.
        if (cols > 0 && cells_[cols - 1].has(flags::WideChar)) edit(cols - 1) = blank;
        if (extras_) {
            // Zero-width entries for columns that no longer exist are removed.
            std::erase_if(*extras_, [&](const Extra& e) { return e.col >= cols; });
        }
    } else {
        // The new cells hold `blank`; when the old tail held something else
        // it now counts as used.
        if (!(blank == tail_)) {
            // For example, 80 columns with a default tail growing to 100 with a coloured blank:
            // used_ becomes 80, so the old 80 cells stay apart from the new tail.
            used_ = std::uint32_t(cells_.size());
            tail_ = blank;
        }
        cells_.resize(cols, blank);
    }
}

// ---- packed rows

uint8_t* Row::packed_buffer(std::size_t bytes, bool wide) {
    // Rows of history pass their buffers on to the lines that replace them.
    // A wide row's buffer holds a whole line of one run, so lines of wide
    // text of any length reuse each other's buffers without allocating; a
    // buffer much larger than needed, and than that, is not kept.
    const std::size_t whole_line = kRunBytes + std::size_t(cols_) * sizeof(char32_t);
    // The buffer is reallocated when it is too small or wasteful. For 100 bytes needed on an
    // 80-column row, a whole line is 16 + 320 = 336 bytes, so only a buffer above max(264, 336) =
    // 336 bytes is replaced.
    if (bytes > packed_cap_ || packed_cap_ > std::max(2 * bytes + 64, whole_line)) {
        // A wide buffer is rounded up to a whole line, so any later wide line of this width fits
        // without reallocating.
        const std::size_t cap = wide ? std::max(bytes, whole_line) : bytes;
        // A capacity of zero holds no buffer at all.
        packed_.reset(cap ? new uint8_t[cap] : nullptr);
        packed_cap_ = std::uint32_t(cap);
    }
    return packed_.get();
}

bool Row::pack_cells(const uint8_t* plain_text) {
    const std::size_t n = used_;
    // Tracked plain text packs without scanning the cells in three cases: an empty row, a single
    // run whose text already sits after one record's room, or text handed in by pack_into.
    if (plain_ && (n == 0 || pen_runs_.size() == 1 || plain_text)) {
        plain_ = false;
        const std::size_t runs = n > 0 ? pen_runs_.size() : 0;
        uint8_t* out = nullptr;
        if (runs <= 1) {
            // With at most one run, the record is written into the reserved front of the same
            // buffer that already holds the text.
            out = packed_.get();  // the text is in place after room for one record
        } else {
            // More than one run reaches this point only when plain_text is given; the records and
            // a copy of the text go into a buffer sized for both.
            out = packed_buffer(runs * kRunBytes + n, false);
            std::memcpy(out + runs * kRunBytes, plain_text, n);
        }
        for (std::size_t r = 0; r < runs; ++r)
            put_run(out + r * kRunBytes, pen_runs_[r].end, pen_runs_[r].colours, pen_runs_[r].rest);
        pen_runs_.clear();
        runs_ = std::uint32_t(runs);
        form_ = Form::Narrow;
        return true;
    }
    plain_ = false;
    pen_runs_.clear();
    // Otherwise the runs and the text are rebuilt from the written cells.
    return pack_from(cells_.data(), n);
}

bool Row::pack_from(const Cell* c, std::size_t n) {
    // One pass finds the runs and each character with its structural flags
    // in the top byte; a second narrows the characters when one byte each
    // is enough.
    thread_local std::vector<uint8_t> run_scratch;
    thread_local std::vector<char32_t> text_scratch;
    if (run_scratch.size() < n * kRunBytes) run_scratch.resize(n * kRunBytes);
    if (text_scratch.size() < n) text_scratch.resize(n);
    uint8_t* run = run_scratch.data();
    char32_t* wide = text_scratch.data();
    std::size_t runs = 0;
    char32_t chars = 0, bits = 0;
    if (n > 0) {
        std::uint64_t cv = colours_of(c[0]);
        std::uint32_t rv = rest_of(c[0]);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t ci = colours_of(c[i]);
            const std::uint32_t fr = flags_and_reserved(c[i]);
            const std::uint32_t ri = fr & ~std::uint32_t(flags::Structural);
            // A run closes where the colours or the non-structural flags change; the structural
            // flags differ from cell to cell, so they travel with the character instead.
            if (ci != cv || ri != rv) {
                put_run(run + runs++ * kRunBytes, std::uint32_t(i), cv, rv);
                cv = ci;
                rv = ri;
            }
            // For example, U+4E2D with WideChar (0x1000) becomes 0x01004E2D, because the flag
            // nibble lands in bits 24 to 27.
            const char32_t w = c[i].ch | (char32_t(fr & flags::Structural) << (24 - kStructuralShift));
            chars |= c[i].ch;
            bits |= w;
            wide[i] = w;
        }
        put_run(run + runs++ * kRunBytes, std::uint32_t(n), cv, rv);
    }
    // Only characters below 2^24 leave room for the structural flags.
    if (chars >= (1u << 24)) return false;
    // One byte per cell is enough only when every character is below 256 and no structural flag is
    // set, since those flags set bits 24 and up.
    const bool narrow = bits <= 0xff;
    uint8_t* out = packed_buffer(runs * kRunBytes + n * (narrow ? 1 : sizeof(char32_t)), !narrow);
    if (runs > 0) std::memcpy(out, run_scratch.data(), runs * kRunBytes);
    uint8_t* text = out + runs * kRunBytes;
    if (narrow) {
        for (std::size_t i = 0; i < n; ++i) text[i] = uint8_t(wide[i]);
    } else if (n > 0) {
        std::memcpy(text, wide, n * sizeof(char32_t));
    }
    runs_ = std::uint32_t(runs);
    form_ = narrow ? Form::Narrow : Form::Wide;
    return true;
}

void Row::unpack() const {
    // Cells past the written part start as the tail, so the decoded runs only need to cover used_.
    cells_.assign(cols_, tail_);
    stale_ = 0;
    plain_ = false;
    decode(cells_.data());
    form_ = Form::Cells;
}

void Row::decode(Cell* out) const {
    const uint8_t* run = packed_.get();
    const uint8_t* text = run + std::size_t(runs_) * kRunBytes;
    std::size_t i = 0;
    for (std::uint32_t r = 0; r < runs_; ++r, run += kRunBytes) {
        std::uint32_t end;
        std::memcpy(&end, run, sizeof end);
        Cell t = run_pen(run);
        // Narrow text holds only the character, so the run's pen supplies all of the flags.
        if (form_ == Form::Narrow) {
            for (; i < end; ++i) {
                t.ch = text[i];
                out[i] = t;
            }
        } else {
            const uint16_t base = t.flags;
            for (; i < end; ++i) {
                char32_t w;
                std::memcpy(&w, text + i * sizeof(char32_t), sizeof w);
                t.ch = w & 0xffffffu;
                // The top byte puts the structural flags back in bits 12 to 15; for example,
                // 0x01004E2D gives U+4E2D with WideChar.
                t.flags = uint16_t(base | ((w >> 24) << kStructuralShift));
                out[i] = t;
            }
        }
    }
}

// Reads one cell in any form without unpacking, so reading a history row leaves it packed.
Cell Row::peek(std::size_t col) const {
    if (form_ == Form::Cells) return col < used_ ? cells_[col] : tail_;
    if (col >= used_) return tail_;
    const uint8_t* run = packed_.get();
    const uint8_t* text = run + std::size_t(runs_) * kRunBytes;
    // A linear scan for the first run that ends past col; runs are stored in column order.
    for (std::uint32_t r = 0; r < runs_; ++r, run += kRunBytes) {
        std::uint32_t end;
        std::memcpy(&end, run, sizeof end);
        if (col >= end) continue;
        Cell t = run_pen(run);
        if (form_ == Form::Narrow) {
            t.ch = text[col];
        } else {
            char32_t w;
            std::memcpy(&w, text + col * sizeof(char32_t), sizeof w);
            t.ch = w & 0xffffffu;
            t.flags = uint16_t(t.flags | ((w >> 24) << kStructuralShift));
        }
        return t;
    }
    return tail_;
}

// Appends exactly used_ cells; the tail past them is left to the caller.
void Row::append_written(std::vector<Cell>& out) const {
    const std::size_t base = out.size();
    out.resize(base + used_);
    if (form_ != Form::Cells) decode(out.data() + base);
    else std::copy_n(cells_.begin(), used_, out.begin() + std::ptrdiff_t(base));
}

// Stores the cells directly in packed form and resets the row's other state as for a new line.
void Row::assign_packed(std::span<const Cell> cells, std::size_t cols, const Cell& blank) {
    cols_ = std::uint32_t(cols);
    used_ = std::uint32_t(cells.size());
    tail_ = blank;
    stale_ = 0;
    plain_ = false;
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    if (!pen_runs_.empty()) std::vector<PenRun>().swap(pen_runs_);
    extras_.reset();
    wrapped = false;
    line_size = LineSize::Single;
    if (pack_from(cells.data(), cells.size())) {
        if (!cells_.empty()) std::vector<Cell>().swap(cells_);
        return;
    }
    // A character the packed form cannot hold keeps the row as cells.
    form_ = Form::Cells;
    cells_.assign(cols, blank);
    std::ranges::copy(cells, cells_.begin());
}

// For example, runs ending at 5 and 10, cut to 7, end at 5 and 7.
void Row::cut_packed(std::size_t n, std::size_t cols, const Cell& blank) {
    // Runs past n end at n and give no cells; the text stays where it is.
    uint8_t* run = packed_.get();
    for (std::uint32_t r = 0; r < runs_; ++r, run += kRunBytes) {
        std::uint32_t end;
        std::memcpy(&end, run, sizeof end);
        if (end > n) {
            end = std::uint32_t(n);
            std::memcpy(run, &end, sizeof end);
        }
    }
    used_ = std::uint32_t(n);
    cols_ = std::uint32_t(cols);
    tail_ = blank;
    line_size = LineSize::Single;
}

void Row::set_zero_width(std::size_t col, std::u32string_view chars) {
    if (!extras_) extras_ = std::make_unique<std::vector<Extra>>();
    // At most kMaxZeroWidth characters are kept; the cell's HasZeroWidth flag is not set here.
    extras_->push_back(Extra{uint16_t(col), std::u32string(chars.substr(0, kMaxZeroWidth))});
}

void Row::pack() {
    // Only a row in the cells form is packed; when pack_cells fails, the row stays as cells.
    if (form_ != Form::Cells || !pack_cells()) return;
    std::vector<Cell>().swap(cells_);
    std::vector<PenRun>().swap(pen_runs_);
    stale_ = 0;
}

void Row::pack_into(Row& fresh, const Cell& blank) {
    if (form_ != Form::Cells) {
        // A row that is already packed keeps its form, and the fresh row is built new.
        fresh = Row(cols_, blank);
        return;
    }
    // A plain row of one run packs in its own buffer and the fresh row keeps
    // the one it has; otherwise the fresh row's old buffer may serve this
    // row's packed form, and this row's buffer (with the plain text) becomes
    // the fresh row's.
    const bool in_place = plain_ && (used_ == 0 || pen_runs_.size() == 1);
    if (!in_place) {
        std::swap(packed_, fresh.packed_);
        std::swap(packed_cap_, fresh.packed_cap_);
    }
    // After the swap, the plain text sits at kRunBytes in the buffer that fresh now holds; a row
    // that is not plain packs from its cells instead.
    const uint8_t* text = plain_ && !in_place ? fresh.packed_.get() + kRunBytes : nullptr;
    // If packing fails this row stays as cells, so the fresh row gets its own cells and no buffer.
    if (!pack_cells(text)) {
        fresh.packed_.reset();
        fresh.packed_cap_ = 0;
        fresh.cells_.assign(cols_, blank);
        fresh.stale_ = 0;
        fresh.used_ = 0;
        fresh.tail_ = blank;
    } else {
        // The fresh row takes the storage of the cells and of the runs.
        fresh.cells_ = std::move(cells_);
        // The moved-from vector is swapped empty, so the packed row holds no cell storage.
        std::vector<Cell>().swap(cells_);
        fresh.pen_runs_ = std::move(pen_runs_);
        std::vector<PenRun>().swap(pen_runs_);
        fresh.used_ = used_;
        fresh.stale_ = stale_;
        fresh.tail_ = tail_;
        stale_ = 0;
    }
    fresh.form_ = Form::Cells;
    fresh.cols_ = cols_;
    // reset then blanks the inherited cells; when the tails match, it only marks the old text
    // stale.
    fresh.reset(blank);
}

std::u32string_view Row::zero_width(std::size_t col) const {
    if (!extras_) return {};
    for (const Extra& e : *extras_)
        if (e.col == col) return e.chars;
    return {};
}

void Row::add_zero_width(std::size_t col, char32_t c) {
    if (col >= cols_) return;
    if (!extras_) extras_ = std::make_unique<std::vector<Extra>>();
    Extra* entry = nullptr;
    for (Extra& e : *extras_)
        if (e.col == col) entry = &e;
    if (!entry) entry = &extras_->emplace_back(Extra{uint16_t(col), {}});
    Cell& cell = edit(col);
    // A cell without the flag may still have an old entry (its character was overwritten), so the
    // entry is emptied before the first new character is added.
    if (!cell.has(flags::HasZeroWidth)) {
        entry->chars.clear();
        cell.flags |= flags::HasZeroWidth;
    }
    // Characters beyond kMaxZeroWidth are dropped.
    if (entry->chars.size() < kMaxZeroWidth) entry->chars.push_back(c);
}

void Row::copy_zero_width(std::size_t to_col, const Row& from, std::size_t from_col) {
    std::u32string_view zw = from.zero_width(from_col);
    if (to_col >= cols_) return;
    // Clearing the flag first makes add_zero_width replace any entry already at to_col instead of
    // extending it.
    edit(to_col).flags &= uint16_t(~flags::HasZeroWidth);
    for (char32_t c : zw) add_zero_width(to_col, c);
}

void Row::move_cells(std::size_t dst, std::size_t src, std::size_t count) {
    if (count == 0 || dst == src) return;
    cells();  // unpacked, and the cells past the written part blank
    Cell* to = edit(dst, count).data();
    // memmove allows the source and destination to overlap, as happens when cells are inserted or
    // deleted within the row.
    std::memmove(static_cast<void*>(to), cells_.data() + src, count * sizeof(Cell));
    if (!extras_) return;
    std::vector<Extra>& list = *extras_;
    std::vector<Extra> kept;
    kept.reserve(list.size());
    for (Extra& e : list) {
        // Entries in the moved range shift with their cells, entries in the overwritten range are
        // dropped, and all others stay.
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
    // Counts capacities rather than sizes, since capacity is what the row actually holds.
    std::size_t n = cells_.capacity() * sizeof(Cell) + packed_cap_;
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
    reset_order();
}

// Identity order: screen line i is stored at logical line i.
void Grid::reset_order() {
    order_.resize(lines_);
    for (std::size_t i = 0; i < lines_; ++i) order_[i] = std::uint32_t(i);
    ordered_ = true;
}

void Grid::settle_order() {
    if (ordered_) return;
    thread_local std::vector<Row> moved;
    moved.clear();
    moved.reserve(lines_);
    // Two passes through a scratch list apply the permutation: line i takes the row recorded at
    // order_[i].
    for (std::size_t i = 0; i < lines_; ++i) moved.push_back(std::move(ring_[index(int64_t(order_[i]))]));
    for (std::size_t i = 0; i < lines_; ++i) ring_[index(int64_t(i))] = std::move(moved[i]);
    moved.clear();
    reset_order();
}

// Reports how many lines entered history and how many old history lines were dropped.
Grid::Pushed Grid::scroll_up(std::size_t top, std::size_t bottom, std::size_t n, const Cell& blank, bool to_history) {
    Pushed pushed;
    if (bottom > lines_) bottom = lines_;
    if (top >= bottom || n == 0) return pushed;
    std::size_t height = bottom - top;
    // For example, scrolling a 10-line region by 15 scrolls it by 10 and blanks all of it.
    if (n > height) n = height;
    if (top == 0 && bottom == lines_ && to_history) {
        // The whole screen: rotate the ring; the top line becomes history.
        // The top line is packed as it enters history, and its cells become
        // the new bottom line's.
        settle_order();
        for (std::size_t i = 0; i < n; ++i) {
            Row& leaving = (*this)[0];
            // While history has room, the ring grows by one: fresh goes in just before the ring's
            // start, which makes it the last line. Counting one more history line then turns the
            // old top line into the newest history line.
            if (history_ < max_history_) {
                Row fresh;
                leaving.pack_into(fresh, blank);
                if (zero_ == 0) {
                    ring_.push_back(std::move(fresh));
                } else {
                    ring_.insert(ring_.begin() + std::ptrdiff_t(zero_), std::move(fresh));
                    ++zero_;
                }
                ++history_;
                ++pushed.added;
            } else {
                // At the history limit, the oldest history row at the ring's start takes the new
                // bottom line's cells, and the start then advances. The old top line becomes
                // history, and the oldest line is dropped.
                if (max_history_ > 0) {
                    ++pushed.dropped;
                    leaving.pack_into(ring_[zero_], blank);
                } else {
                    // With no history the top row itself is blanked, and once the start advances
                    // it becomes the bottom line.
                    ring_[zero_].reset(blank);
                }
                zero_ = zero_ + 1 == ring_.size() ? 0 : zero_ + 1;
            }
        }
        // Packs history rows again once enough reads have been counted since the last pass.
        repack_history();
        return pushed;
    }
    std::rotate(order_.begin() + std::ptrdiff_t(top), order_.begin() + std::ptrdiff_t(top + n),
                order_.begin() + std::ptrdiff_t(bottom));
    ordered_ = false;
    for (std::size_t i = bottom - n; i < bottom; ++i) (*this)[int64_t(i)].reset(blank);
    return pushed;
}

void Grid::scroll_down(std::size_t top, std::size_t bottom, std::size_t n, const Cell& blank) {
    if (bottom > lines_) bottom = lines_;
    if (top >= bottom || n == 0) return;
    std::size_t height = bottom - top;
    if (n > height) n = height;
    std::rotate(order_.begin() + std::ptrdiff_t(top), order_.begin() + std::ptrdiff_t(bottom - n),
                order_.begin() + std::ptrdiff_t(bottom));
    ordered_ = false;
    for (std::size_t i = top; i < top + n; ++i) (*this)[int64_t(i)].reset(blank);
}

std::vector<Row> Grid::take_rows() {
    settle_order();
    // Rotating the ring to start at zero_ returns the rows oldest history first and the screen
    // last.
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
    // Rows beyond the screen's line count are history; the oldest rows beyond max_history_ are
    // removed from the front.
    std::size_t hist = rows.size() - lines;
    if (hist > max_history_) {
        rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(hist - max_history_));
        hist = max_history_;
    }
    ring_ = std::move(rows);
    zero_ = 0;
    history_ = hist;
    // History arrives packed, and the read counter starts over.
    for (std::size_t i = 0; i < hist; ++i) ring_[i].pack();
    unpacked_reads_ = 0;
    reset_order();
}

void Grid::repack_history() {
    // Enough for a few screens read back and forth before anything is packed.
    if (unpacked_reads_ <= 4 * lines_ + 64) return;
    // For example, on a 24-line screen, more than 4 * 24 + 64 = 160 counted reads trigger a pass
    // that packs every history row.
    for (std::size_t i = 1; i <= history_; ++i) (*this)[-int64_t(i)].pack();
    unpacked_reads_ = 0;
}

void Grid::clear_history() {
    if (history_ == 0) return;
    std::vector<Row> rows = take_rows();
    std::vector<Row> screen;
    screen.reserve(lines_);
    // Only the last lines_ rows, which form the screen, are kept.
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
    // drop_top removes rows from the top, history first; after that only the first `lines` rows
    // are kept, so the result has no history.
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
