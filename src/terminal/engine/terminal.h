#pragma once
// The terminal engine: screen, history, modes, colours and selection of one
// tab. No threads and no locks: the owner puts it behind its own lock. Bytes
// reach it through a Processor (processor.h), which keeps the parser state.
//
//   term::Terminal term({.columns = 120, .screen_lines = 30}, 10000, std::move(listener));
//   term::Processor proc;
//   proc.advance(term, bytes);               // reader thread, under the lock
//   for (size_t r = 0; r < term.screen_lines(); ++r) paint(term.visible_row(r));

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/engine/cell.h"
#include "color/terminal_colors.h"
#include "terminal/engine/event.h"
#include "terminal/engine/grid.h"
#include "terminal/engine/parser.h"
#include "terminal/engine/selection.h"

namespace orvane::term {

struct Dimensions {
    std::size_t columns = 120;
    std::size_t screen_lines = 30;
};

enum class CursorShape : uint8_t { Block, Underline, Beam, HollowBlock, Hidden };

// Mouse tracking the program turned on. The view reports only the wheel,
// in the encoding the program chose; clicks and motion stay with the view.
enum class MouseMode : uint8_t { None, Click /*1000*/, Drag /*1002*/, Motion /*1003*/ };
enum class MouseEncoding : uint8_t { Default, Utf8 /*1005*/, Sgr /*1006*/, Urxvt /*1015*/ };

struct Modes {
    bool show_cursor = true;          // DECTCEM (25)
    bool app_cursor = false;          // DECCKM (1)
    bool app_keypad = false;          // DECKPAM/DECKPNM, DECNKM (66)
    bool bracketed_paste = false;     // 2004
    bool alt_screen = false;          // 47, 1047, 1049
    bool focus_reporting = false;     // 1004
    bool sync_update = false;         // 2026: an update is open
    bool origin = false;              // DECOM (6)
    bool autowrap = true;             // DECAWM (7)
    bool insert = false;              // IRM (4)
    bool line_feed_new_line = false;  // LNM (20)
    bool cursor_blinking = false;     // 12, DECSCUSR odd values
    bool reverse_video = false;       // DECSCNM (5): default colours swapped
    bool allow_deccolm = false;       // 40: DECCOLM acts only while this is set
    bool nrc = false;                 // DECNRCM (42): ESC ( A designates UK, not Latin-1
    MouseMode mouse = MouseMode::None;
    MouseEncoding mouse_encoding = MouseEncoding::Default;
};

// The cursor as the view paints it.
struct CursorInfo {
    Point point;        // screen line (0 = top of the live screen) and column;
                        // a wide character's left cell when on its right half
    CursorShape shape;  // Hidden while the program turned the cursor off
    bool blinking = false;
};

// Word separators for semantic selection (the defaults every tab uses).
inline constexpr std::u32string_view kDefaultSemanticSeparators = U",\u2502`|:\"' ()[]{}<>\t";

class Processor;

class Terminal : private ParserSink {
public:
    // history_limit: the most lines kept above the screen (0 allowed). Memory
    // grows with the lines actually stored. listener may be null.
    Terminal(Dimensions size, std::size_t history_limit, std::unique_ptr<EventListener> listener = nullptr);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // --- size
    std::size_t columns() const { return grid().columns(); }
    std::size_t screen_lines() const { return grid().lines(); }
    // Lines of history of the screen in use (0 on the alternate screen).
    std::size_t history_size() const { return grid().history(); }
    std::size_t history_limit() const { return history_limit_; }
    // Resize to screen_lines by columns (each at least 1). The primary screen
    // reflows soft-wrapped lines; the alternate screen is cut or padded.
    void resize(Dimensions size);

    // --- reading cells (never allocates)
    // line in [-history_size(), screen_lines()); out of range gives an empty row.
    RowView row(int32_t line) const;
    // The r-th row on screen counting the display offset: row(r - display_offset()).
    RowView visible_row(std::size_t r) const;
    // Text of one line, blanks at the end removed (tests and diagnostics).
    std::string line_text(int32_t line) const;

    // --- display offset: lines shown above the live screen (0 = live screen)
    std::size_t display_offset() const { return display_offset_; }
    // Positive scrolls towards older lines; clamped to 0..history_size().
    void scroll_display(int32_t delta);
    void scroll_to_bottom() { display_offset_ = 0; }

    // --- cursor and modes
    Point cursor_point() const { return {int32_t(cursor_.line), uint32_t(cursor_.col)}; }
    CursorInfo cursor() const;
    CursorShape cursor_style() const { return cursor_style_; }  // DECSCUSR choice
    const Modes& modes() const { return modes_; }
    // How many times the program has left the alternate screen: a reader
    // compares it across a chunk to see a full-screen program end.
    std::uint64_t alt_screen_exits() const { return alt_screen_exits_; }
    const ColorTable& colors() const { return colors_; }
    const std::string& title() const { return title_; }
    // Titles kept by XTPUSHTITLE (CSI 22 t): at most this many, of at most
    // this many bytes in all.
    static constexpr std::size_t kTitleStackDepth = 64;
    static constexpr std::size_t kTitleStackBytes = 64 * 1024;
    std::size_t title_stack_bytes() const { return title_stack_bytes_; }

    // --- selection (points as in Point: negative lines are history)
    void start_selection(SelectionType type, Point point, Side side);
    void update_selection(Point point, Side side);
    void clear_selection() { selection_.reset(); }
    const std::optional<Selection>& selection() const { return selection_; }
    // The cells to paint as selected; empty when nothing (or nothing but a
    // zero-width span) is selected.
    std::optional<SelectionRange> selection_range() const;
    // The selected text: block: each line's cells between the columns, blanks at
    // the end removed, joined by LF; lines: each line followed by LF; simple and
    // semantic: start to end, soft-wrapped lines joined without a break.
    std::string selection_text() const;
    void set_semantic_separators(std::u32string separators) { separators_ = std::move(separators); }

    // --- actions
    // Drop every line above the screen and scroll the display to the bottom.
    void clear_history();
    // Full reset (as RIS): screen, modes, tab stops, colours, title; the
    // history is kept.
    void reset();

    EventListener* listener() const { return listener_.get(); }
    // Bytes held by both screens and the history (cells, rows, side tables).
    std::size_t memory_bytes() const { return primary_.memory_bytes() + alt_.memory_bytes(); }

private:
    friend class Processor;
    struct CursorState {
        std::size_t line = 0, col = 0;
        bool wrap_pending = false;
    };
    // Sets as designated: the final byte of a 94-character designation
    // (B ASCII, 0 DEC graphics, A UK), kLatin1_94 for ESC ( A outside NRC
    // mode (the Latin-1 supplement's 94 graphic characters), kLatin1 for the
    // 96-character Latin-1 supplement.
    static constexpr uint8_t kLatin1 = 0x80 | 'A';
    static constexpr uint8_t kLatin1_94 = 0x80 | 'a';
    struct Charsets {
        uint8_t g[4] = {'B', 'B', 'B', 'B'};
        uint8_t active = 0;  // the set in GL: 0 = G0 (SI), 1 = G1 (SO), LS2, LS3
        uint8_t right = 2;   // the set in GR (LS1R, LS2R, LS3R)
        uint8_t single_shift = 0xff;
        bool ascii_active() const { return g[active] == 'B'; }
    };
    struct Saved {
        CursorState cursor;
        Cell pen;
        Charsets charsets;
        bool origin = false;
        bool valid = false;
    };

    Grid& grid() { return modes_.alt_screen ? alt_ : primary_; }
    const Grid& grid() const { return modes_.alt_screen ? alt_ : primary_; }

    // The parser's sink (the processor hands bytes to the parser with it).
    ParserSink& sink() { return *this; }
    void print_ascii(const uint8_t* s, std::size_t n) override;
    void print(char32_t c) override;
    void print_text(const char32_t* s, std::size_t n) override;  // non-ASCII characters
    char32_t translate(char32_t c);  // through the set in GL or GR (and a single shift)
    static char32_t in_set(uint8_t set, char32_t c);
    void put_char(char32_t c);       // a translated character at the cursor
    void execute(uint8_t byte) override;
    void esc_dispatch(const uint8_t* intermediates, std::size_t n_inter, uint8_t final) override;
    bool csi_dispatch(const Params& params, uint8_t prefix, const uint8_t* intermediates, std::size_t n_inter,
                      uint8_t final) override;
    void csi_apply(const Params& params, uint8_t prefix, const uint8_t* intermediates, std::size_t n_inter,
                   uint8_t final);
    void osc_dispatch(std::string_view payload, bool bel_terminated) override;
    void dcs_dispatch(const Params& params, uint8_t prefix, const uint8_t* intermediates, std::size_t n_inter,
                      uint8_t final, std::string_view data) override;
    void print_raw_byte(uint8_t byte) override;
    void chunk_done();

    // Screen operations (terminal.cpp and friends).
    void emit(Event ev);
    void pty_write(std::string text);
    void linefeed();
    void reverse_index();
    void carriage_return();
    void wrap_line();
    void attach_zero_width(char32_t c);
    void advance_after_print(std::size_t col, std::size_t cols);
    void clear_wide_at(Row& row, std::size_t col);
    void write_span(Row& row, std::size_t col, std::size_t n);  // clear wide halves cut by a write
    // The cursor's row and the span of up to n cells from the cursor that an
    // edit in the line covers (ECH, ICH, DCH).
    struct CursorSpan {
        Row& row;
        std::size_t cols, col, n;
    };
    CursorSpan cursor_span(std::size_t n);
    // Scroll lines [top, bottom) by n; lines leave into history only for the whole screen.
    void scroll_region_up(std::size_t top, std::size_t bottom, std::size_t n, bool to_history);
    void scroll_region_down(std::size_t top, std::size_t bottom, std::size_t n);
    void goto_(std::size_t line, std::size_t col);  // origin-relative when DECOM is on
    void move_up(std::size_t n);
    void move_down(std::size_t n);
    void move_forward(std::size_t n);
    void move_backward(std::size_t n);
    void tab_forward(std::size_t n);
    void tab_backward(std::size_t n);
    void erase_display(unsigned mode);
    void erase_line(unsigned mode);
    void erase_chars(std::size_t n);
    void insert_blank(std::size_t n);
    void delete_chars(std::size_t n);
    void insert_lines(std::size_t n);
    void delete_lines(std::size_t n);
    void set_scroll_region(std::size_t top, std::size_t bottom);
    void save_cursor();
    void restore_cursor();
    void set_mode(unsigned mode, bool is_private, bool on);
    void report_mode(unsigned mode, bool is_private);
    void report_setting(std::string_view request);  // DECRQSS
    std::string sgr_report() const;
    void set_alt_screen(bool on, bool save_restore, bool clear_on_enter, bool clear_on_exit);
    void select_graphic_rendition(const struct Params& params);
    void decaln();
    void soft_reset();
    void reset_tabs();
    void widen_tabs();  // the screen grew wider than the stops
    void set_cursor_style(unsigned ps);
    void window_ops(const struct Params& params);
    void push_title();
    void osc_color(std::string_view payload, uint16_t base, bool bel);
    void osc_dynamic_color(unsigned code, std::string_view payload, bool bel);
    void osc_reset_colors(std::string_view payload);
    void osc_clipboard(std::string_view payload, bool bel);
    Cell blank_cell() const;  // an erased cell: the pen's background only
    // The selection's ends, when given, move with their text (or the
    // selection is dropped when one of them is no longer kept).
    void reflow_primary(std::size_t cols, std::size_t lines, CursorState& cursor, Selection* selection);
    // Columns the cursor and wrapping use on a line: half of them on a
    // double-width or double-height line.
    std::size_t columns_of(const Row& row) const;
    std::size_t line_columns() const;  // on the cursor's line
    void set_line_size(LineSize size);
    void set_columns_mode();  // DECCOLM: the tab keeps its size
    std::size_t top_limit() const { return modes_.origin ? scroll_top_ : 0; }
    std::size_t bottom_limit() const { return modes_.origin ? scroll_bottom_ : grid().lines(); }

    Grid primary_;
    Grid alt_;
    std::size_t history_limit_;
    std::unique_ptr<EventListener> listener_;
    CursorState cursor_;
    Cell pen_;  // template of the next written cell: colours and attribute flags
    Charsets charsets_;
    Saved saved_primary_, saved_alt_;
    Modes modes_;
    CursorShape cursor_style_ = CursorShape::Block;
    ColorTable colors_;
    std::size_t scroll_top_ = 0, scroll_bottom_ = 0;  // [top, bottom)
    // Stops by column. Never shorter than the screen and never cut when the
    // screen narrows, so stops come back when it widens again; columns
    // beyond it get the stops every 8 unless every stop was cleared (TBC 3).
    std::vector<bool> tabs_;
    bool tabs_beyond_default_ = true;
    std::size_t display_offset_ = 0;
    std::optional<Selection> selection_;
    std::u32string separators_{kDefaultSemanticSeparators};
    std::string title_;
    std::vector<std::string> title_stack_;
    std::size_t title_stack_bytes_ = 0;  // sum of the entries' sizes
    char32_t last_printed_ = 0;  // for REP
    bool sync_opened_ = false;   // set when mode 2026 turns on; the parser stops there
    std::uint64_t alt_screen_exits_ = 0;
};

}  // namespace orvane::term
