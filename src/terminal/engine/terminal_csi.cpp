// Escape and control-sequence dispatch: cursor, editing, modes and replies.
#include <algorithm>
#include <string>

#include "terminal/engine/parser.h"
#include "terminal/engine/terminal.h"
#include "version/version.h"

namespace orvane::term {

void Terminal::esc_dispatch(const uint8_t* inter, std::size_t n_inter, uint8_t final) {
    last_printed_ = 0;
    if (n_inter == 0) {
        switch (final) {
        case '7': save_cursor(); break;     // DECSC
        case '8': restore_cursor(); break;  // DECRC
        case 'D': linefeed(); break;        // IND
        case 'E': linefeed(); carriage_return(); break;  // NEL
        case 'H': if (cursor_.col < tabs_.size()) tabs_[cursor_.col] = true; break;  // HTS
        case 'M': reverse_index(); break;   // RI
        case 'c': reset(); break;           // RIS
        case '=': modes_.app_keypad = true; break;   // DECKPAM
        case '>': modes_.app_keypad = false; break;  // DECKPNM
        case 'Z': pty_write("\x1b[?62;22c"); break;  // DECID
        case 'N': charsets_.single_shift = 2; break;  // SS2
        case 'O': charsets_.single_shift = 3; break;  // SS3
        case 'n': charsets_.active = 2; break;  // LS2
        case 'o': charsets_.active = 3; break;  // LS3
        case '~': charsets_.right = 1; break;   // LS1R
        case '}': charsets_.right = 2; break;   // LS2R
        case '|': charsets_.right = 3; break;   // LS3R
        default: break;
        }
        return;
    }
    if (n_inter == 1) {
        uint8_t i = inter[0];
        if (i >= '(' && i <= '+') {
            // SCS: 94-character sets into G0..G3: DEC graphics, A (UK in NRC
            // mode, else the Latin-1 supplement's graphic characters), else ASCII.
            uint8_t set = 'B';
            if (final == '0') set = '0';
            else if (final == 'A') set = modes_.nrc ? 'A' : kLatin1_94;
            charsets_.g[i - '('] = set;
        } else if (i >= '-' && i <= '/') {
            // SCS: 96-character sets into G1..G3: the Latin-1 supplement.
            charsets_.g[i - ',' ] = final == 'A' ? kLatin1 : 'B';
        } else if (i == '#') {
            switch (final) {
            case '3': set_line_size(LineSize::DoubleHeightTop); break;     // DECDHL
            case '4': set_line_size(LineSize::DoubleHeightBottom); break;  // DECDHL
            case '5': set_line_size(LineSize::Single); break;              // DECSWL
            case '6': set_line_size(LineSize::DoubleWidth); break;         // DECDWL
            case '8': decaln(); break;                                      // DECALN
            default: break;
            }
        }
    }
}

bool Terminal::csi_dispatch(const Params& p, uint8_t prefix, const uint8_t* inter, std::size_t n_inter,
                            uint8_t final) {
    // SGR is most of what programs send: straight to the pen.
    if (final == 'm' && (prefix | n_inter) == 0) {
        last_printed_ = 0;
        if (p.count == 0 || (p.count == 1 && p.value[0] == 0)) pen_ = Cell{};  // the most common of all
        else select_graphic_rendition(p);
        return false;
    }
    // A redraw moves the cursor and erases to the line's end on every row:
    // those go straight to their operation too.
    if ((prefix | n_inter) == 0 && (final == 'H' || final == 'K')) {
        last_printed_ = 0;
        if (final == 'H') goto_(p.at_least(0, 1) - 1, p.at_least(1, 1) - 1);  // CUP
        else erase_line(p.get(0));                                          // EL
        return false;
    }
    csi_apply(p, prefix, inter, n_inter, final);
    const bool opened = sync_opened_;
    sync_opened_ = false;
    return opened;
}

void Terminal::csi_apply(const Params& p, uint8_t prefix, const uint8_t* inter, std::size_t n_inter,
                         uint8_t final) {
    uint8_t i0 = n_inter > 0 ? inter[0] : 0;
    const char32_t repeated = last_printed_;
    last_printed_ = 0;
    if (n_inter > 1) return;
    if (i0 == ' ') {
        if (final == 'q' && prefix == 0) set_cursor_style(p.get(0));  // DECSCUSR
        return;
    }
    if (i0 == '$') {
        if (final == 'p') report_mode(p.get(0), prefix == '?');  // DECRQM
        return;
    }
    if (i0 == '!') {
        if (final == 'p') soft_reset();  // DECSTR
        return;
    }
    if (i0 != 0) return;

    if (prefix == '?') {
        switch (final) {
        case 'h':  // DECSET
        case 'l':  // DECRST
            for (std::size_t k = 0; k < p.count; ++k)
                if (!p.is_sub(k)) set_mode(p.value[k], true, final == 'h');
            break;
        case 'n':  // DSR, private
            if (p.get(0) == 6) {
                std::size_t line = cursor_.line - (modes_.origin ? scroll_top_ : 0);
                // DECXCPR: the page is always 1.
                pty_write("\x1b[?" + std::to_string(line + 1) + ";" + std::to_string(cursor_.col + 1) + ";1R");
            }
            break;
        case 'J': erase_display(p.get(0)); break;  // DECSED
        case 'K': erase_line(p.get(0)); break;     // DECSEL
        default: break;
        }
        return;
    }
    if (prefix == '>') {
        if (final == 'c' && p.get(0) == 0) pty_write("\x1b[>0;10;1c");  // DA2
        if (final == 'q' && p.get(0) == 0) pty_write(std::string("\x1bP>|Orvane(") + kVersion + ")\x1b\\");  // XTVERSION
        return;
    }
    if (prefix != 0) return;

    switch (final) {
    case '@': insert_blank(p.at_least(0, 1)); break;  // ICH
    case 'A': move_up(p.at_least(0, 1)); break;  // CUU
    case 'B': case 'e': move_down(p.at_least(0, 1)); break;  // CUD, VPR
    case 'C': case 'a': move_forward(p.at_least(0, 1)); break;  // CUF, HPR
    case 'D': move_backward(p.at_least(0, 1)); break;  // CUB
    case 'E': move_down(p.at_least(0, 1)); carriage_return(); break;  // CNL
    case 'F': move_up(p.at_least(0, 1)); carriage_return(); break;  // CPL
    case 'G': case '`':  // CHA, HPA
        cursor_.col = std::min<std::size_t>(p.at_least(0, 1) - 1, grid().columns() - 1);
        cursor_.wrap_pending = false;
        break;
    case 'H': case 'f': goto_(p.at_least(0, 1) - 1, p.at_least(1, 1) - 1); break;  // CUP, HVP
    case 'I': tab_forward(p.at_least(0, 1)); break;  // CHT
    case 'J': erase_display(p.get(0)); break;  // ED
    case 'K': erase_line(p.get(0)); break;     // EL
    case 'L': insert_lines(p.at_least(0, 1)); break;  // IL
    case 'M': delete_lines(p.at_least(0, 1)); break;  // DL
    case 'P': delete_chars(p.at_least(0, 1)); break;  // DCH
    case 'S': scroll_region_up(scroll_top_, scroll_bottom_, p.at_least(0, 1), true); break;  // SU
    case 'T': scroll_region_down(scroll_top_, scroll_bottom_, p.at_least(0, 1)); break;  // SD
    case 'X': erase_chars(p.at_least(0, 1)); break;  // ECH
    case 'Z': tab_backward(p.at_least(0, 1)); break;  // CBT
    case 'b': {  // REP
        if (repeated == 0) break;
        std::size_t n = std::min<std::size_t>(p.at_least(0, 1), columns() * grid().lines());
        for (std::size_t k = 0; k < n; ++k) put_char(repeated);
        break;
    }
    case 'c':  // DA1
        if (p.get(0) == 0) pty_write("\x1b[?62;22c");
        break;
    case 'd': {  // VPA
        std::size_t col = cursor_.col;
        goto_(p.at_least(0, 1) - 1, col);
        break;
    }
    case 'g': {  // TBC
        unsigned m = p.get(0);
        if (m == 0) {
            if (cursor_.col < tabs_.size()) tabs_[cursor_.col] = false;
        } else if (m == 3) {
            std::fill(tabs_.begin(), tabs_.end(), false);
            tabs_beyond_default_ = false;
        }
        break;
    }
    case 'h':  // SM
    case 'l':  // RM
        for (std::size_t k = 0; k < p.count; ++k)
            if (!p.is_sub(k)) set_mode(p.value[k], false, final == 'h');
        break;
    case 'm': select_graphic_rendition(p); break;  // SGR
    case 'n':  // DSR
        if (p.get(0) == 5) {
            pty_write("\x1b[0n");
        } else if (p.get(0) == 6) {
            std::size_t line = cursor_.line - (modes_.origin ? scroll_top_ : 0);
            pty_write("\x1b[" + std::to_string(line + 1) + ";" + std::to_string(cursor_.col + 1) + "R");
        }
        break;
    case 'r': set_scroll_region(p.at_least(0, 1) - 1, p.get(1)); break;  // DECSTBM
    case 's': save_cursor(); break;     // SCOSC
    case 't': window_ops(p); break;     // XTWINOPS
    case 'u': restore_cursor(); break;  // SCORC
    default: break;
    }
}

void Terminal::set_cursor_style(unsigned ps) {
    bool blink = modes_.cursor_blinking;
    switch (ps) {
    case 0: cursor_style_ = CursorShape::Block; blink = true; break;  // the default: a blinking block
    case 1: cursor_style_ = CursorShape::Block; blink = true; break;
    case 2: cursor_style_ = CursorShape::Block; blink = false; break;
    case 3: cursor_style_ = CursorShape::Underline; blink = true; break;
    case 4: cursor_style_ = CursorShape::Underline; blink = false; break;
    case 5: cursor_style_ = CursorShape::Beam; blink = true; break;
    case 6: cursor_style_ = CursorShape::Beam; blink = false; break;
    default: return;
    }
    if (blink != modes_.cursor_blinking) {
        modes_.cursor_blinking = blink;
        emit(Event{EventKind::CursorBlinkingChange});
    }
}

void Terminal::push_title() {
    // Bounded in entries and in bytes: a title may be as long as an OSC
    // payload, and a program may push as often as it likes. The oldest
    // entries give way; a title longer than the whole budget is kept cut.
    std::size_t keep = std::min(title_.size(), kTitleStackBytes);
    // Never in the middle of a character.
    while (keep > 0 && keep < title_.size() && (static_cast<unsigned char>(title_[keep]) & 0xC0) == 0x80) --keep;
    std::string t = title_.substr(0, keep);
    while (!title_stack_.empty() &&
           (title_stack_.size() >= kTitleStackDepth || title_stack_bytes_ + t.size() > kTitleStackBytes)) {
        title_stack_bytes_ -= title_stack_.front().size();
        title_stack_.erase(title_stack_.begin());
    }
    title_stack_bytes_ += t.size();
    title_stack_.push_back(std::move(t));
}

void Terminal::window_ops(const Params& p) {
    switch (p.get(0)) {
    case 14: emit(Event{EventKind::TextAreaSizeRequest}); break;
    case 18:
        pty_write("\x1b[8;" + std::to_string(grid().lines()) + ";" + std::to_string(columns()) + "t");
        break;
    case 22: {
        unsigned which = p.get(1);
        if (which == 0 || which == 2) push_title();
        break;
    }
    case 23: {
        unsigned which = p.get(1);
        if ((which == 0 || which == 2) && !title_stack_.empty()) {
            title_ = std::move(title_stack_.back());
            title_stack_.pop_back();
            title_stack_bytes_ -= title_.size();
            Event ev;
            ev.kind = EventKind::Title;
            ev.text = title_;
            emit(std::move(ev));
        }
        break;
    }
    default: break;
    }
}

void Terminal::set_mode(unsigned mode, bool is_private, bool on) {
    if (!is_private) {
        if (mode == 4) modes_.insert = on;  // IRM
        else if (mode == 20) modes_.line_feed_new_line = on;  // LNM
        return;
    }
    auto set_mouse = [&](MouseMode m) {
        MouseMode next = on ? m : (modes_.mouse == m ? MouseMode::None : modes_.mouse);
        if (next != modes_.mouse) {
            modes_.mouse = next;
            emit(Event{EventKind::MouseCursorDirty});
        }
    };
    auto set_encoding = [&](MouseEncoding e) {
        if (on) modes_.mouse_encoding = e;
        else if (modes_.mouse_encoding == e) modes_.mouse_encoding = MouseEncoding::Default;
    };
    switch (mode) {
    case 1: modes_.app_cursor = on; break;      // DECCKM
    case 3: if (modes_.allow_deccolm) set_columns_mode(); break;  // DECCOLM
    case 5: modes_.reverse_video = on; break;   // DECSCNM
    case 6:  // DECOM
        modes_.origin = on;
        goto_(0, 0);
        break;
    case 7: modes_.autowrap = on; if (!on) cursor_.wrap_pending = false; break;  // DECAWM
    case 12:
        if (modes_.cursor_blinking != on) {
            modes_.cursor_blinking = on;
            emit(Event{EventKind::CursorBlinkingChange});
        }
        break;
    case 25: modes_.show_cursor = on; break;  // DECTCEM
    case 40: modes_.allow_deccolm = on; break;
    case 42: modes_.nrc = on; break;  // DECNRCM
    case 47: set_alt_screen(on, false, false, false); break;
    case 66: modes_.app_keypad = on; break;  // DECNKM
    case 1000: set_mouse(MouseMode::Click); break;
    case 1002: set_mouse(MouseMode::Drag); break;
    case 1003: set_mouse(MouseMode::Motion); break;
    case 1004: modes_.focus_reporting = on; break;
    case 1005: set_encoding(MouseEncoding::Utf8); break;
    case 1006: set_encoding(MouseEncoding::Sgr); break;
    case 1015: set_encoding(MouseEncoding::Urxvt); break;
    case 1047: set_alt_screen(on, false, false, !on); break;
    case 1048:
        if (on) save_cursor();
        else restore_cursor();
        break;
    case 1049:
        // Set again while shown, it clears the alternate screen; reset while
        // the primary screen is shown, it still restores the saved cursor.
        if (on && modes_.alt_screen) alt_.clear_screen(blank_cell());
        else if (!on && !modes_.alt_screen) restore_cursor();
        else set_alt_screen(on, true, on, false);
        break;
    case 2004: modes_.bracketed_paste = on; break;
    case 2026:
        if (on && !modes_.sync_update) sync_opened_ = true;
        modes_.sync_update = on;
        break;
    default: break;
    }
}

void Terminal::report_mode(unsigned mode, bool is_private) {
    // 0 not recognised, 1 set, 2 reset, 4 permanently reset. A mode the
    // engine does not act on is not recognised.
    int state = 0;
    auto b = [](bool v) { return v ? 1 : 2; };
    if (!is_private) {
        if (mode == 4) state = b(modes_.insert);
        else if (mode == 20) state = b(modes_.line_feed_new_line);
        pty_write("\x1b[" + std::to_string(mode) + ";" + std::to_string(state) + "$y");
        return;
    }
    switch (mode) {
    case 1: state = b(modes_.app_cursor); break;
    case 3: state = 2; break;  // the tab keeps its width: never 132 columns
    case 5: state = b(modes_.reverse_video); break;
    case 6: state = b(modes_.origin); break;
    case 7: state = b(modes_.autowrap); break;
    case 12: state = b(modes_.cursor_blinking); break;
    case 25: state = b(modes_.show_cursor); break;
    case 40: state = b(modes_.allow_deccolm); break;
    case 42: state = b(modes_.nrc); break;
    case 47: case 1047: case 1049: state = b(modes_.alt_screen); break;
    case 66: state = b(modes_.app_keypad); break;
    // The view reports the wheel and nothing else: what any of 1000, 1002
    // and 1003 turns on is normal tracking's wheel reports, so 1000 reads
    // set while one of them is. X10 reports (9), motion (1002, 1003) and
    // focus events (1004) are never sent: those modes are never in effect.
    case 1000: state = b(modes_.mouse != MouseMode::None); break;
    case 9: case 1002: case 1003: case 1004: state = 4; break;
    case 1005: state = b(modes_.mouse_encoding == MouseEncoding::Utf8); break;
    case 1006: state = b(modes_.mouse_encoding == MouseEncoding::Sgr); break;
    case 1015: state = b(modes_.mouse_encoding == MouseEncoding::Urxvt); break;
    case 1048: state = 2; break;
    case 2004: state = b(modes_.bracketed_paste); break;
    case 2026: state = b(modes_.sync_update); break;
    default: break;
    }
    pty_write("\x1b[?" + std::to_string(mode) + ";" + std::to_string(state) + "$y");
}

void Terminal::dcs_dispatch(const Params& p, uint8_t prefix, const uint8_t* inter, std::size_t n_inter,
                            uint8_t final, std::string_view data) {
    if (final == 'q' && n_inter == 1 && inter[0] == '$' && prefix == 0 && p.count == 0) report_setting(data);
}

// DECRQSS: the setting as the control sequence that would set it again.
void Terminal::report_setting(std::string_view request) {
    std::string body;
    if (request == "m") {
        body = sgr_report() + "m";
    } else if (request == "r") {
        body = std::to_string(scroll_top_ + 1) + ";" + std::to_string(scroll_bottom_) + "r";
    } else if (request == " q") {
        unsigned ps = 2;
        if (cursor_style_ == CursorShape::Underline) ps = 4;
        else if (cursor_style_ == CursorShape::Beam) ps = 6;
        if (modes_.cursor_blinking) --ps;
        body = std::to_string(ps) + " q";
    } else if (request == "\"p") {
        body = "62;1\"p";  // a VT220, as the device attributes say, with 7-bit controls
    } else {
        pty_write("\x1bP0$r\x1b\\");
        return;
    }
    pty_write("\x1bP1$r" + body + "\x1b\\");
}

}  // namespace orvane::term
