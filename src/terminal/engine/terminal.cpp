/*
 * Runs the terminal's state on two grids, a primary one with history and an alternate one without,
 * together with a cursor, a pen, character sets, modes and tab stops. Printing enters through
 * print_ascii, print_text and print. The two run paths fall back to put_char for anything they
 * cannot batch, and every path stores a wide character as a WideChar cell followed by a
 * WideCharSpacer. write_span and clear_wide_at blank the other half whenever a write cuts such a
 * pair. Controls, cursor moves, erasing and scrolling change the cursor and the current grid, and
 * scrolling shifts or drops the selection. Output leaves as events through the listener.
 */
#include "terminal/engine/terminal.h"

#include <algorithm>

#include "terminal/engine/width.h"

namespace orvane::term {

namespace {
// Zero becomes one, so every grid has at least one line and one column. Larger values are capped
// at 0xffff.
std::size_t at_least_one(std::size_t v) { return v == 0 ? 1 : std::min<std::size_t>(v, 0xffff); }

// DEC special graphics for 0x5f..0x7e; 0x5f is a blank.
constexpr char32_t kDecGraphics[32] = {
    0x0020, 0x25c6, 0x2592, 0x2409, 0x240c, 0x240d, 0x240a, 0x00b0, 0x00b1, 0x2424, 0x240b,
    0x2518, 0x2510, 0x250c, 0x2514, 0x253c, 0x23ba, 0x23bb, 0x2500, 0x23bc, 0x23bd, 0x251c,
    0x2524, 0x2534, 0x252c, 0x2502, 0x2264, 0x2265, 0x03c0, 0x2260, 0x00a3, 0x00b7,
};

// Picks the byte count from the code point's range: one byte below 0x80, two below 0x800, three
// below 0x10000, four otherwise. For example, U+00E9 encodes as 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xc0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(char(0xe0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else {
        out.push_back(char(0xf0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    }
}
}  // namespace

// Makes the encoder callable from outside this file's anonymous namespace; selection_text uses it.
void detail_append_utf8(std::string& out, char32_t c) { append_utf8(out, c); }

// Both grids get the clamped size, but only the primary keeps history; the alternate gets a limit
// of 0. The scroll region starts as the whole screen.
Terminal::Terminal(Dimensions size, std::size_t history_limit, std::unique_ptr<EventListener> listener)
    : primary_(at_least_one(size.columns), at_least_one(size.screen_lines), history_limit),
      alt_(at_least_one(size.columns), at_least_one(size.screen_lines), 0),
      history_limit_(history_limit),
      listener_(std::move(listener)) {
    scroll_bottom_ = primary_.lines();
    reset_tabs();
}

Terminal::~Terminal() = default;

// ---- reading

RowView Terminal::row(int32_t line) const {
    const Grid& g = grid();
    // A line outside history..screen gives an empty RowView instead of indexing out of range.
    if (line < -int64_t(g.history()) || line >= int64_t(g.lines())) return RowView{};
    return RowView(&g[line]);
}

// While the view is scrolled back, screen row r shows line r minus display_offset_. For example,
// row 0 at offset 5 is history line -5.
RowView Terminal::visible_row(std::size_t r) const { return row(int32_t(int64_t(r) - int64_t(display_offset_))); }

std::string Terminal::line_text(int32_t line) const {
    RowView rv = row(line);
    std::string out;
    for (std::size_t c = 0; c < rv.size(); ++c) {
        const Cell& cell = rv[c];
        // Skipping spacers makes a wide character appear once. Zero-width characters follow their
        // base character, and trailing blanks are trimmed.
        if (cell.has(flags::WideCharSpacer | flags::LeadingWideCharSpacer)) continue;
        append_utf8(out, cell.ch);
        for (char32_t z : rv.zero_width(c)) append_utf8(out, z);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void Terminal::scroll_display(int32_t delta) {
    int64_t v = int64_t(display_offset_) + delta;
    // The offset stays within 0..history_size(). For example, an offset of 3 with a delta of -10
    // gives 0.
    v = std::clamp<int64_t>(v, 0, int64_t(history_size()));
    display_offset_ = std::size_t(v);
    grid().repack_history();
}

CursorInfo Terminal::cursor() const {
    CursorInfo info;
    std::size_t col = cursor_.col;
    const Row& r = grid()[int64_t(cursor_.line)];
    // A cursor on a wide character's right half is reported on its left half, where the glyph is
    // drawn.
    if (col > 0 && col < r.size() && r.cells()[col].has(flags::WideCharSpacer)) --col;
    info.point = Point{int32_t(cursor_.line), uint32_t(col)};
    info.shape = modes_.show_cursor ? cursor_style_ : CursorShape::Hidden;
    info.blinking = modes_.cursor_blinking;
    return info;
}

// ---- events

void Terminal::emit(Event ev) {
    // Without a listener, events are dropped.
    if (listener_) listener_->send_event(ev);
}

void Terminal::pty_write(std::string text) {
    Event ev;
    ev.kind = EventKind::PtyWrite;
    ev.text = std::move(text);
    emit(std::move(ev));
}

void Terminal::chunk_done() {
    Event ev;
    ev.kind = EventKind::Wakeup;
    emit(std::move(ev));
}

// ---- printing

Cell Terminal::blank_cell() const {
    // Erased cells take only the pen's background; every other field keeps Cell's default.
    Cell c;
    c.bg = pen_.bg;
    return c;
}

// Given either half of a wide pair, blanks the wide cell and clears both halves' flags, so no
// half-pair survives. For example, a write at column 5, on the spacer of a character at column 4,
// turns column 4 into a space.
void Terminal::clear_wide_at(Row& row, std::size_t col) {
    std::size_t cols = row.size();
    if (col >= cols) return;
    const Cell& c = row.at(col);
    if (c.has(flags::WideCharSpacer) && col > 0) {
        Cell& w = row.edit(col - 1);
        w.ch = U' ';
        w.flags &= uint16_t(~(flags::WideChar | flags::HasZeroWidth));
        row.edit(col).flags &= uint16_t(~flags::WideCharSpacer);
    } else if (c.has(flags::WideChar) && col + 1 < cols) {
        Cell& s = row.edit(col + 1);
        s.ch = U' ';
        s.flags &= uint16_t(~flags::WideCharSpacer);
        row.edit(col).flags &= uint16_t(~flags::WideChar);
    }
}

// Only the first and last cells of a span can cut a pair. Pairs inside the span are overwritten
// whole by the caller.
void Terminal::write_span(Row& row, std::size_t col, std::size_t n) {
    if (n == 0) return;
    // Most writes cut no wide character: look before calling.
    constexpr uint16_t halves = flags::WideChar | flags::WideCharSpacer;
    const std::size_t cols = row.size();
    if (col < cols && (row.at(col).flags & halves)) clear_wide_at(row, col);
    if (n > 1 && col + n - 1 < cols && (row.at(col + n - 1).flags & halves)) clear_wide_at(row, col + n - 1);
}

void Terminal::wrap_line() {
    // The wrapped flag lets selection, copying and word search join this row to the next.
    grid()[int64_t(cursor_.line)].wrapped = true;
    cursor_.wrap_pending = false;
    linefeed();
    cursor_.col = 0;
}

std::size_t Terminal::columns_of(const Row& row) const {
    const std::size_t cols = grid().columns();
    // A line of any other size shows half the grid's columns, but never fewer than one.
    return row.line_size == LineSize::Single ? cols : std::max<std::size_t>(cols / 2, 1);
}

std::size_t Terminal::line_columns() const { return columns_of(grid()[int64_t(cursor_.line)]); }

void Terminal::print_ascii(const uint8_t* s, std::size_t n) {
    // Charset translation, a single shift and insert mode all need per-character handling, so such
    // a run goes through print.
    if (!charsets_.ascii_active() || charsets_.single_shift != 0xff || modes_.insert) {
        for (std::size_t i = 0; i < n; ++i) print(char32_t(s[i]));
        return;
    }
    Grid& g = grid();
    // The pen holds attributes only (nothing sets a structural flag on it),
    // so it is written as it is: a masked copy would be stored and read
    // back whole at once, which stalls the store.
    const Cell& tmpl = pen_;
    while (n > 0) {
        // A wrap left pending by the last write happens only now. A line filled exactly to its
        // edge therefore wraps only when more text arrives.
        if (cursor_.wrap_pending) wrap_line();
        Row& row = g[int64_t(cursor_.line)];
        const std::size_t cols =
            row.line_size == LineSize::Single ? g.columns() : std::max<std::size_t>(g.columns() / 2, 1);
        std::size_t col = cursor_.col;
        if (col >= cols) return;  // beyond a double-width line's half: nothing shows
        std::size_t room = cols - col;
        std::size_t k = n < room ? n : room;
        // Without autowrap, the first room-1 bytes fill up to the second-to-last column, and the
        // run's final byte lands on the last one. For example, with 10 columns, the cursor at 7
        // and 5 bytes, bytes 0 and 1 go to columns 7 and 8 and byte 4 to column 9.
        if (!modes_.autowrap && n > room) {
            // Without autowrap the rest of the run lands on the last column.
            write_span(row, col, room);
            row.write_ascii(col, s, room - 1, tmpl);
            row.write_ascii(cols - 1, s + n - 1, 1, tmpl);
            last_printed_ = s[n - 1];
            cursor_.col = cols - 1;
            return;
        }
        // Most runs cut no wide character: look before calling.
        if ((row.at(col).flags | row.at(col + k - 1).flags) & (flags::WideChar | flags::WideCharSpacer))
            write_span(row, col, k);
        row.write_ascii(col, s, k, tmpl);
        last_printed_ = s[k - 1];
        s += k;
        n -= k;
        advance_after_print(col + k, cols);
    }
}

// The cursor moves past what was written; at the right edge a wrap is pending.
void Terminal::advance_after_print(std::size_t col, std::size_t cols) {
    // At the edge, the cursor stays on the last column and a wrap is pending only under autowrap.
    // For example, with 80 columns, a write reaching column 80 leaves the cursor on column 79.
    if (col >= cols) {
        cursor_.col = cols - 1;
        cursor_.wrap_pending = modes_.autowrap;
    } else {
        cursor_.col = col;
    }
}

void Terminal::attach_zero_width(char32_t c) {
    Grid& g = grid();
    Row& row = g[int64_t(cursor_.line)];
    std::size_t col = cursor_.col;
    // Normally the character joins the cell before the cursor. With a wrap pending the cursor did
    // not advance, so it joins the cursor's own cell. At column 0 with no wrap pending there is no
    // cell, and the character is dropped.
    if (!cursor_.wrap_pending) {
        if (col == 0) return;
        --col;
    }
    // A spacer passes the character on to its wide character.
    if (row.cells()[col].has(flags::WideCharSpacer) && col > 0) --col;
    row.add_zero_width(col, c);
}

// A character from 0x20 to 0x7e through a designated set.
char32_t Terminal::in_set(uint8_t set, char32_t c) {
    switch (set) {
    // Set '0' maps 0x5f..0x7e through the table at index c - 0x5f. Set 'A' changes only '#'. The
    // Latin-1 sets shift codes up by 0x80, and the 94-character one keeps the space as it is.
    case '0': return c >= 0x5f ? kDecGraphics[c - 0x5f] : c;
    case 'A': return c == '#' ? U'\u00a3' : c;
    case kLatin1_94: return c == 0x20 ? c : c + 0x80;
    case kLatin1: return c + 0x80;
    default: return c;
    }
}

char32_t Terminal::translate(char32_t c) {
    // 0xff means no single shift. A shift covers one character only and is consumed here, whatever
    // the character is.
    const uint8_t gl = charsets_.single_shift != 0xff ? charsets_.single_shift : charsets_.active;
    charsets_.single_shift = 0xff;
    if (c >= 0x20 && c < 0x7f) return in_set(charsets_.g[gl], c);
    // Decoded Latin-1 stays itself unless GR holds the DEC graphics.
    if (c >= 0xdf && c <= 0xfe && charsets_.g[charsets_.right] == '0') return kDecGraphics[c - 0xdf];
    return c;
}

void Terminal::print(char32_t c) { put_char(translate(c)); }

// A byte that is no UTF-8 shows the set in GR when one is designated there:
// a 96-character set all of 0xA0..0xFF, a 94-character one 0xA1..0xFE.
void Terminal::print_raw_byte(uint8_t b) {
    // Clearing last_printed_ keeps REP from repeating a raw byte.
    last_printed_ = 0;
    const uint8_t set = charsets_.g[charsets_.right];
    if (set == kLatin1) put_char(b);
    else if (set != 'B' && b > 0xa0 && b < 0xff) put_char(in_set(set, char32_t(b - 0x80)));
    else put_char(0xfffd);
}

void Terminal::print_text(const char32_t* s, std::size_t n) {
    // Characters from U+0080 on change only through a single shift or the
    // DEC graphics in GR; insert mode moves the line for each character.
    if (charsets_.single_shift != 0xff || charsets_.g[charsets_.right] == '0' || modes_.insert) {
        for (std::size_t i = 0; i < n; ++i) print(s[i]);
        return;
    }
    Grid& g = grid();
    // The three templates are built once from the pen with structural flags removed; only ch
    // changes for each character.
    Cell narrow = pen_;
    narrow.flags &= uint16_t(~flags::Structural);
    Cell wide = narrow;
    wide.flags |= flags::WideChar;
    Cell spacer = narrow;
    spacer.ch = U' ';
    spacer.flags |= flags::WideCharSpacer;
    uint8_t widths[128];
    std::size_t i = 0;
    while (i < n) {
        if (!cursor_.wrap_pending) {
            // The characters that fit the line from the cursor, each one or
            // two columns wide, are written together: only the cells at
            // either end can cut a wide character already there.
            Row& row = g[int64_t(cursor_.line)];
            const std::size_t cols = columns_of(row);
            const std::size_t start = cursor_.col;
            std::size_t end = start, j = i;
            // A batch ends after 128 characters (the size of widths), at a character of width 0 or
            // less, or at one that would cross the line's end. The outer loop carries on from
            // there.
            for (; j < n && j - i < sizeof widths; ++j) {
                const int w = char_width(s[j]);
                if (w <= 0 || end + std::size_t(w) > cols) break;
                widths[j - i] = uint8_t(w);
                end += std::size_t(w);
            }
            if (j > i) {
                write_span(row, start, end - start);
                Cell* out = row.overwrite(start, end - start);
                for (std::size_t k = i; k < j; ++k) {
                    if (widths[k - i] == 2) {
                        wide.ch = s[k];
                        out[0] = wide;
                        out[1] = spacer;
                        out += 2;
                    } else {
                        narrow.ch = s[k];
                        *out++ = narrow;
                    }
                }
                last_printed_ = s[j - 1];
                // The batch's end column feeds advance_after_print, so a batch ending exactly at
                // the edge leaves a wrap pending.
                advance_after_print(end, cols);
                i = j;
                continue;
            }
        }
        // A pending wrap, a zero-width character, a control or one that
        // does not fit takes the path of a single character.
        put_char(s[i++]);
    }
}

void Terminal::put_char(char32_t c) {
    int w = char_width(c);
    // Characters of negative width are dropped. Width 0 joins the previous cell instead of taking
    // a column.
    if (w < 0) return;
    if (w == 0) {
        attach_zero_width(c);
        return;
    }
    Grid& g = grid();
    if (cursor_.wrap_pending) wrap_line();
    Row* line = &g[int64_t(cursor_.line)];
    std::size_t cols = columns_of(*line);
    if (cursor_.col >= cols) return;  // beyond a double-width line's half: nothing shows
    // A line one column wide cannot hold a wide character, so it is printed narrow.
    if (w == 2 && cols < 2) w = 1;
    if (w == 2 && cursor_.col + 1 >= cols) {
        // Without autowrap a wide character that does not fit is dropped.
        if (!modes_.autowrap) return;
        // The last column keeps what it held, as in xterm; an untouched
        // blank there is marked, so copying and reflow join the line to
        // the next one without it.
        const Cell& last = line->at(cursor_.col);
        // A cell counts as untouched only if it is a space with no flags and the default
        // background.
        if (last.ch == U' ' && last.flags == 0 && last.bg == Color(NamedColor::Background))
            line->edit(cursor_.col).flags = flags::LeadingWideCharSpacer;
        wrap_line();
        line = &g[int64_t(cursor_.line)];
        cols = columns_of(*line);
    }
    // Insert mode pushes the line's cells right by w before the character is written at the
    // cursor.
    if (modes_.insert) insert_blank(std::size_t(w));
    Row& row = *line;
    std::size_t col = cursor_.col;
    write_span(row, col, std::size_t(w));
    Cell cell = pen_;
    cell.flags &= uint16_t(~flags::Structural);
    cell.ch = c;
    Cell* out = row.edit(col, std::size_t(w)).data();
    if (w == 2) {
        cell.flags |= flags::WideChar;
        out[0] = cell;
        cell.ch = U' ';
        // The spacer copies the character's attributes, with the WideChar flag swapped for
        // WideCharSpacer.
        cell.flags = uint16_t((cell.flags & ~flags::WideChar) | flags::WideCharSpacer);
        out[1] = cell;
    } else {
        out[0] = cell;
    }
    last_printed_ = c;
    advance_after_print(col + std::size_t(w), cols);
}

// ---- controls

void Terminal::execute(uint8_t b) {
    last_printed_ = 0;  // REP repeats only a character that came right before it
    switch (b) {
    case 0x07: {
        Event ev;
        ev.kind = EventKind::Bell;
        emit(std::move(ev));
        break;
    }
    case 0x08:
        cursor_.wrap_pending = false;
        // Backspace stops at column 0 and always cancels a pending wrap.
        if (cursor_.col > 0) --cursor_.col;
        break;
    case 0x09:
        tab_forward(1);
        break;
    // LF, VT and FF all move down a line; new-line mode adds a carriage return.
    case 0x0a:
    case 0x0b:
    case 0x0c:
        linefeed();
        if (modes_.line_feed_new_line) carriage_return();
        break;
    case 0x0d:
        carriage_return();
        break;
    case 0x0e:
        // SO and SI switch GL between G1 and G0 through charsets_.active.
        charsets_.active = 1;
        break;
    case 0x0f:
        charsets_.active = 0;
        break;
    default:
        break;
    }
}

void Terminal::carriage_return() {
    cursor_.col = 0;
    cursor_.wrap_pending = false;
}

void Terminal::linefeed() {
    cursor_.wrap_pending = false;
    // Only the scroll region's last line scrolls, and the lines leaving it go to history. A cursor
    // below the region moves down to the screen's last line and then stays there.
    if (cursor_.line + 1 == scroll_bottom_) {
        scroll_region_up(scroll_top_, scroll_bottom_, 1, true);
    } else if (cursor_.line + 1 < grid().lines()) {
        ++cursor_.line;
    }
}

void Terminal::reverse_index() {
    cursor_.wrap_pending = false;
    if (cursor_.line == scroll_top_) {
        scroll_region_down(scroll_top_, scroll_bottom_, 1);
    } else if (cursor_.line > 0) {
        --cursor_.line;
    }
}

// As in xterm, only a cursor that made its line double-width moves in, and
// only to the first column past the half; CUP, CHA and vertical moves leave
// it where they put it, past the half too (printing there shows nothing).
void Terminal::set_line_size(LineSize size) {
    grid()[int64_t(cursor_.line)].line_size = size;
    const std::size_t cols = line_columns();
    // For example, with 80 columns a double-width line shows 40. A cursor at 60 moves to 40, while
    // a cursor at 40 stays put.
    if (size != LineSize::Single && cursor_.col > cols) cursor_.col = cols;
    if (cursor_.col >= grid().columns()) cursor_.col = grid().columns() - 1;
}

void Terminal::scroll_region_up(std::size_t top, std::size_t bottom, std::size_t n, bool to_history) {
    Grid& g = grid();
    // Only a whole-screen scroll into history keeps lines' text, now under lower line numbers.
    bool whole = top == 0 && bottom == g.lines() && to_history;
    std::size_t before = g.history();
    Grid::Pushed pushed = g.scroll_up(top, bottom, n, blank_cell(), to_history);
    (void)before;
    if (whole) {
        std::size_t shift = std::min(n, g.lines());
        // While scrolled back, the offset grows by the rows added to history, so the view stays on
        // the same text; it is capped at the history's size.
        if (display_offset_ > 0) display_offset_ = std::min(display_offset_ + pushed.added, g.history());
        if (selection_) {
            // The selection moves up with its text. It is dropped once its top falls past the
            // oldest history line.
            selection_->anchor.line -= int32_t(shift);
            selection_->active.line -= int32_t(shift);
            int32_t oldest = -int32_t(g.history());
            if (std::min(selection_->anchor.line, selection_->active.line) < oldest) selection_.reset();
        }
    } else if (selection_) {
        // Any other scroll moves the text under the selection, so any overlap with the scrolled
        // lines drops it.
        int32_t lo = std::min(selection_->anchor.line, selection_->active.line);
        int32_t hi = std::max(selection_->anchor.line, selection_->active.line);
        if (hi >= int32_t(top) && lo < int32_t(bottom)) selection_.reset();
    }
}

void Terminal::scroll_region_down(std::size_t top, std::size_t bottom, std::size_t n) {
    grid().scroll_down(top, bottom, n, blank_cell());
    if (selection_) {
        int32_t lo = std::min(selection_->anchor.line, selection_->active.line);
        int32_t hi = std::max(selection_->anchor.line, selection_->active.line);
        if (hi >= int32_t(top) && lo < int32_t(bottom)) selection_.reset();
    }
}

// ---- cursor movement

void Terminal::goto_(std::size_t line, std::size_t col) {
    std::size_t top = top_limit(), bottom = bottom_limit();
    line += top;
    // The line counts from top_limit() and is kept inside top_limit()..bottom_limit()-1, and the
    // column inside the grid.
    cursor_.line = std::min(std::max(line, top), bottom - 1);
    cursor_.col = std::min(col, grid().columns() - 1);
    cursor_.wrap_pending = false;
}

void Terminal::move_up(std::size_t n) {
    std::size_t top = cursor_.line >= scroll_top_ ? scroll_top_ : 0;
    cursor_.line = cursor_.line >= top + n ? cursor_.line - n : top;
    cursor_.wrap_pending = false;
}

void Terminal::move_down(std::size_t n) {
    // A cursor above the region's bottom stops on its last line; one below it stops on the
    // screen's last line.
    std::size_t bottom = cursor_.line < scroll_bottom_ ? scroll_bottom_ : grid().lines();
    cursor_.line = std::min(cursor_.line + n, bottom - 1);
    cursor_.wrap_pending = false;
}

// CUF and tabs stop at the line's last column: on a double-width line the
// last one shown, unless the cursor already stands past it.
void Terminal::move_forward(std::size_t n) {
    const std::size_t last = std::max(line_columns() - 1, cursor_.col);
    cursor_.col = std::min(cursor_.col + n, last);
    cursor_.wrap_pending = false;
}

void Terminal::move_backward(std::size_t n) {
    cursor_.col = cursor_.col >= n ? cursor_.col - n : 0;
    cursor_.wrap_pending = false;
}

void Terminal::tab_forward(std::size_t n) {
    std::size_t col = cursor_.col;
    const std::size_t cols = std::max(line_columns(), col + 1);
    // Each step moves at least one column and then on to the next stop, ending at the last column
    // if none is left.
    while (n-- > 0 && col + 1 < cols) {
        ++col;
        while (col + 1 < cols && !tabs_[col]) ++col;
    }
    // At the last column a pending wrap survives the tab.
    if (col != cursor_.col) cursor_.wrap_pending = false;
    cursor_.col = col;
}

void Terminal::tab_backward(std::size_t n) {
    std::size_t col = cursor_.col;
    while (n-- > 0 && col > 0) {
        --col;
        while (col > 0 && !tabs_[col]) --col;
    }
    cursor_.col = col;
    cursor_.wrap_pending = false;
}

void Terminal::reset_tabs() {
    tabs_.assign(columns(), false);
    // Stops go at 8, 16, and so on; column 0 never gets one.
    for (std::size_t c = 8; c < tabs_.size(); c += 8) tabs_[c] = true;
    tabs_beyond_default_ = true;
}

void Terminal::widen_tabs() {
    const std::size_t old = tabs_.size();
    if (columns() <= old) return;
    tabs_.resize(columns(), false);
    // Existing stops are kept. New columns get default stops only while tabs_beyond_default_ is
    // set.
    if (tabs_beyond_default_)
        for (std::size_t c = old; c < tabs_.size(); ++c) tabs_[c] = c % 8 == 0 && c > 0;
}

// ---- erasing and editing

// Erasing cancels a pending wrap (ED, EL and ECH alike).
void Terminal::erase_display(unsigned mode) {
    Grid& g = grid();
    Cell blank = blank_cell();
    // Mode 3 clears history only, keeping the pending wrap. clear_history decides whether the
    // selection survives.
    if (mode <= 2) cursor_.wrap_pending = false;
    switch (mode) {
    case 0: {
        erase_line(0);
        for (std::size_t l = cursor_.line + 1; l < g.lines(); ++l) g[int64_t(l)].reset(blank);
        break;
    }
    case 1:
        for (std::size_t l = 0; l < cursor_.line; ++l) g[int64_t(l)].reset(blank);
        erase_line(1);
        break;
    case 2:
        g.clear_screen(blank);
        break;
    case 3:
        clear_history();
        return;
    default:
        return;
    }
    // Erasing screen text drops any selection.
    selection_.reset();
}

void Terminal::erase_line(unsigned mode) {
    Row& row = grid()[int64_t(cursor_.line)];
    std::size_t cols = row.size();
    // The cursor column is clamped to the last cell, so EL 1 at an overflowed cursor still ends
    // inside the row.
    std::size_t col = std::min(cursor_.col, cols - 1);
    Cell blank = blank_cell();
    std::size_t from = 0, to = cols;
    if (mode == 0) from = col;
    else if (mode == 1) to = col + 1;
    else if (mode != 2) return;
    cursor_.wrap_pending = false;
    if (mode == 2) {
        const LineSize size = row.line_size;  // the line keeps its width
        row.reset(blank);
        row.line_size = size;
        return;
    }
    write_span(row, from, to - from);
    row.clear(from, to, blank);
    // EL 0 clears the line's end, so the line no longer continues onto the next.
    if (mode == 0) row.wrapped = false;
}

Terminal::CursorSpan Terminal::cursor_span(std::size_t n) {
    Row& row = grid()[int64_t(cursor_.line)];
    const std::size_t cols = row.size();
    const std::size_t col = cursor_.col;
    // The count is cut to the cells from the cursor to the line's end. For example, 80 columns,
    // column 78 and a count of 10 give 2.
    return {row, cols, col, std::min(n, cols - col)};
}

void Terminal::erase_chars(std::size_t count) {
    auto [row, cols, col, n] = cursor_span(count);
    write_span(row, col, n);
    row.clear(col, col + n, blank_cell());
    cursor_.wrap_pending = false;
}

void Terminal::insert_blank(std::size_t count) {
    auto [row, cols, col, n] = cursor_span(count);
    // Only a wide character that the insertion splits loses its halves.
    if (row.cells()[col].has(flags::WideCharSpacer)) clear_wide_at(row, col);
    // A wide character cut at the right edge loses both halves.
    if (cols - n > 0) {
        // For example, with 10 columns, the cursor at 2 and 3 blanks, cell 6 is the last one kept.
        // A wide character there would lose its spacer at 7 when the line shifts.
        std::size_t last_kept = cols - n - 1;
        if (last_kept >= col && row.cells()[last_kept].has(flags::WideChar)) clear_wide_at(row, last_kept);
    }
    row.move_cells(col + n, col, cols - col - n);
    std::ranges::fill(row.edit(col, n), blank_cell());
    cursor_.wrap_pending = false;
}

void Terminal::delete_chars(std::size_t count) {
    auto [row, cols, col, n] = cursor_span(count);
    // Wide characters split at either end of the deleted span lose both halves;
    // one that lies wholly inside or outside it moves whole.
    if (row.cells()[col].has(flags::WideCharSpacer)) clear_wide_at(row, col);
    if (col + n < cols && row.cells()[col + n].has(flags::WideCharSpacer)) clear_wide_at(row, col + n);
    row.move_cells(col, col + n, cols - col - n);
    // The n cells freed at the right edge are blanked.
    row.clear(cols - n, cols, blank_cell());
    cursor_.wrap_pending = false;
}

void Terminal::insert_lines(std::size_t n) {
    // IL and DL do nothing outside the scroll region.
    if (cursor_.line < scroll_top_ || cursor_.line >= scroll_bottom_) return;
    scroll_region_down(cursor_.line, scroll_bottom_, n);
    cursor_.col = 0;
    cursor_.wrap_pending = false;
}

void Terminal::delete_lines(std::size_t n) {
    if (cursor_.line < scroll_top_ || cursor_.line >= scroll_bottom_) return;
    scroll_region_up(cursor_.line, scroll_bottom_, n, false);
    cursor_.col = 0;
    cursor_.wrap_pending = false;
}

void Terminal::set_scroll_region(std::size_t top, std::size_t bottom) {
    std::size_t lines = grid().lines();
    if (bottom == 0 || bottom > lines) bottom = lines;
    // A region must span at least two lines unless it is the whole screen. An invalid one is
    // ignored and the cursor stays; a valid one homes the cursor.
    if (top >= bottom || bottom - top < 2) {
        if (!(top == 0 && bottom == lines)) return;
    }
    scroll_top_ = top;
    scroll_bottom_ = bottom;
    goto_(0, 0);
}

// DECCOLM asks for 80 or 132 columns; the tab keeps the size of its view,
// and the rest of what xterm does follows: a blank screen, the cursor home
// and no margins.
void Terminal::set_columns_mode() {
    grid().clear_screen(blank_cell());
    scroll_top_ = 0;
    scroll_bottom_ = grid().lines();
    cursor_ = CursorState{};
    selection_.reset();
}

// Fills every screen line with 'E' in default attributes, then resets the margins and the cursor.
void Terminal::decaln() {
    Grid& g = grid();
    Cell e;
    e.ch = U'E';
    for (std::size_t l = 0; l < g.lines(); ++l) {
        Row& r = g[int64_t(l)];
        r.reset(e);
    }
    scroll_top_ = 0;
    scroll_bottom_ = g.lines();
    cursor_ = CursorState{};
}

// ---- saved cursor

void Terminal::save_cursor() {
    // Each screen has its own saved slot, chosen by the screen currently active.
    Saved& s = modes_.alt_screen ? saved_alt_ : saved_primary_;
    s.cursor = cursor_;
    s.pen = pen_;
    s.charsets = charsets_;
    s.origin = modes_.origin;
    s.valid = true;
}

void Terminal::restore_cursor() {
    Saved& s = modes_.alt_screen ? saved_alt_ : saved_primary_;
    // Restoring with nothing saved resets the cursor, pen, character sets and origin mode to their
    // defaults.
    if (!s.valid) {
        cursor_ = CursorState{};
        pen_ = Cell{};
        charsets_ = Charsets{};
        modes_.origin = false;
        return;
    }
    cursor_ = s.cursor;
    pen_ = s.pen;
    charsets_ = s.charsets;
    modes_.origin = s.origin;
    // The restored position is clamped into the current grid. A pending wrap survives only on the
    // last column.
    cursor_.line = std::min(cursor_.line, grid().lines() - 1);
    cursor_.col = std::min(cursor_.col, columns() - 1);
    if (cursor_.col != columns() - 1) cursor_.wrap_pending = false;
}

// ---- screens

void Terminal::set_alt_screen(bool on, bool save_restore, bool clear_on_enter, bool clear_on_exit) {
    // Asking for the screen already shown does nothing; the selection and offset are kept.
    if (on == modes_.alt_screen) {
        return;
    }
    if (on) {
        if (save_restore) save_cursor();
        modes_.alt_screen = true;
        if (clear_on_enter) alt_.clear_screen(blank_cell());
    } else {
        if (clear_on_exit) alt_.clear_screen(blank_cell());
        modes_.alt_screen = false;
        ++alt_screen_exits_;
        if (save_restore) restore_cursor();
    }
    // The view returns to the live screen, and the selection is dropped with each switch.
    cursor_.line = std::min(cursor_.line, grid().lines() - 1);
    display_offset_ = 0;
    selection_.reset();
}

void Terminal::clear_history() {
    primary_.clear_history();
    display_offset_ = 0;
    // A selection that reaches into history (negative lines) is dropped.
    if (selection_ && std::min(selection_->anchor.line, selection_->active.line) < 0) selection_.reset();
}

// Screen contents, cursor position and tab stops are kept; only modes, margins, the pen, character
// sets and saved cursors return to their defaults.
void Terminal::soft_reset() {
    modes_.show_cursor = true;
    modes_.insert = false;
    modes_.origin = false;
    modes_.autowrap = true;
    modes_.app_keypad = false;
    modes_.app_cursor = false;
    scroll_top_ = 0;
    scroll_bottom_ = grid().lines();
    charsets_ = Charsets{};
    pen_ = Cell{};
    saved_primary_ = Saved{};
    saved_alt_ = Saved{};
    cursor_.wrap_pending = false;
}

void Terminal::reset() {
    // Leaves the alternate screen first, without restoring its saved cursor, since everything is
    // reset afterwards anyway.
    if (modes_.alt_screen) set_alt_screen(false, false, false, false);
    // Mouse and blink states are read before modes_ is reset, so each event is sent only when that
    // state was on.
    bool had_mouse = modes_.mouse != MouseMode::None;
    bool blinking = modes_.cursor_blinking;
    modes_ = Modes{};
    pen_ = Cell{};
    charsets_ = Charsets{};
    saved_primary_ = Saved{};
    saved_alt_ = Saved{};
    cursor_ = CursorState{};
    cursor_style_ = CursorShape::Block;
    primary_.clear_screen(Cell{});
    alt_.clear_screen(Cell{});
    scroll_top_ = 0;
    scroll_bottom_ = primary_.lines();
    reset_tabs();
    colors_.reset_all();
    title_.clear();
    title_stack_.clear();
    title_stack_bytes_ = 0;
    last_printed_ = 0;
    display_offset_ = 0;
    selection_.reset();
    Event ev;
    ev.kind = EventKind::ResetTitle;
    emit(ev);
    if (had_mouse) emit(Event{EventKind::MouseCursorDirty});
    if (blinking) emit(Event{EventKind::CursorBlinkingChange});
}

}  // namespace orvane::term
