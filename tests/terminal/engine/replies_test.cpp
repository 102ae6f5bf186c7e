// Modes, the replies written back to the shell and the events raised.
#include <gtest/gtest.h>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

// One query case. input is fed to a fresh 10 by 5 engine, and reply holds every byte written back,
// in order.
struct ReplyCase {
    const char* name;
    const char* input;
    const char* reply;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class Reply : public ::testing::TestWithParam<ReplyCase> {};

// The DECRQSS SGR cases show attributes coming back in a fixed order whatever order they were set
// in: 1;2;3;4;5;7;8;9 gives 0;1;4;5;7;8;2;3;9. Indexed colours 9 and 3 come back as the short
// codes 91 and 43. Index 100 and RGB use the colon form. The DECSCUSR case reports the starting
// steady block as 2 and style 0 as 1. Style 2 with mode 12 set reads back as the blinking 1.
TEST_P(Reply, WritesBack) {
    Engine e(10, 5);
    e.feed(GetParam().input);
    // An empty reply means the input gets no answer at all.
    EXPECT_EQ(e.replies(), GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(Queries, Reply, ::testing::Values(
    ReplyCase{"dsr5", "\x1b[5n", "\x1b[0n"},
    ReplyCase{"dsr6", "\x1b[3;4H\x1b[6n", "\x1b[3;4R"},
    ReplyCase{"dsr6_origin_mode", "\x1b[2;4r\x1b[?6h\x1b[2;3H\x1b[6n", "\x1b[2;3R"},
    ReplyCase{"decxcpr_has_page", "\x1b[3;4H\x1b[?6n", "\x1b[?3;4;1R"},
    ReplyCase{"decrqm_decscnm", "\x1b[?5$p\x1b[?5h\x1b[?5$p", "\x1b[?5;2$y\x1b[?5;1$y"},
    ReplyCase{"da1", "\x1b[c\x1b[0c", "\x1b[?62;22c\x1b[?62;22c"},
    ReplyCase{"da2", "\x1b[>c", "\x1b[>0;10;1c"},
    ReplyCase{"decrqm_2026_reset", "\x1b[?2026$p", "\x1b[?2026;2$y"},
    ReplyCase{"decrqm_2004_set", "\x1b[?2004h\x1b[?2004$p", "\x1b[?2004;1$y"},
    ReplyCase{"decrqm_unknown", "\x1b[?4242$p", "\x1b[?4242;0$y"},
    ReplyCase{"decrqm_ansi_irm", "\x1b[4h\x1b[4$p\x1b[20$p", "\x1b[4;1$y\x1b[20;2$y"},
    // Only the wheel is reported: any tracking mode gives 1000's wheel
    // reports, and 9, 1002, 1003 and 1004 are never in effect.
    ReplyCase{"decrqm_mouse_and_focus", "\x1b[?1000$p\x1b[?1002h\x1b[?1006h\x1b[?1004h\x1b[?9h"
              "\x1b[?1000$p\x1b[?1002$p\x1b[?1003$p\x1b[?9$p\x1b[?1004$p\x1b[?1006$p\x1b[?1005$p\x1b[?1015$p",
              "\x1b[?1000;2$y\x1b[?1000;1$y\x1b[?1002;4$y\x1b[?1003;4$y\x1b[?9;4$y\x1b[?1004;4$y"
              "\x1b[?1006;1$y\x1b[?1005;2$y\x1b[?1015;2$y"},
    ReplyCase{"decrqm_mouse_off", "\x1b[?1003h\x1b[?1003l\x1b[?1000$p", "\x1b[?1000;2$y"},
    // Modes the engine does not act on are not recognised.
    ReplyCase{"decrqm_not_implemented", "\x1b[?8$p\x1b[?45$p\x1b[?67$p\x1b[?1007$p\x1b[?1016$p\x1b[?1034$p"
              "\x1b[2$p\x1b[12$p",
              "\x1b[?8;0$y\x1b[?45;0$y\x1b[?67;0$y\x1b[?1007;0$y\x1b[?1016;0$y\x1b[?1034;0$y\x1b[2;0$y"
              "\x1b[12;0$y"},
    ReplyCase{"decrqm_40_and_42", "\x1b[?40$p\x1b[?42$p\x1b[?40;42h\x1b[?40$p\x1b[?42$p",
              "\x1b[?40;2$y\x1b[?42;2$y\x1b[?40;1$y\x1b[?42;1$y"},
    ReplyCase{"decrqm_12_after_decscusr_0", "\x1b[2 q\x1b[?12$p\x1b[0 q\x1b[?12$p", "\x1b[?12;2$y\x1b[?12;1$y"},
    // DECRQSS, answered as xterm answers.
    ReplyCase{"decrqss_sgr_default", "\x1bP$qm\x1b\\", "\x1bP1$r0m\x1b\\"},
    ReplyCase{"decrqss_sgr_attributes", "\x1b[1;2;3;4;5;7;8;9m\x1bP$qm\x1b\\", "\x1bP1$r0;1;4;5;7;8;2;3;9m\x1b\\"},
    ReplyCase{"decrqss_sgr_underlines", "\x1b[21m\x1bP$qm\x1b\\\x1b[4:3m\x1bP$qm\x1b\\",
              "\x1bP1$r0;21m\x1b\\\x1bP1$r0;4:3m\x1b\\"},
    ReplyCase{"decrqss_sgr_16_colours", "\x1b[31;102m\x1bP$qm\x1b\\\x1b[38;5;9;48;5;3m\x1bP$qm\x1b\\",
              "\x1bP1$r0;31;102m\x1b\\\x1bP1$r0;91;43m\x1b\\"},
    ReplyCase{"decrqss_sgr_256_and_rgb", "\x1b[38;5;100;48;2;1;2;3m\x1bP$qm\x1b\\",
              "\x1bP1$r0;38:5:100;48:2::1:2:3m\x1b\\"},
    ReplyCase{"decrqss_stbm", "\x1bP$qr\x1b\\\x1b[2;4r\x1bP$qr\x1b\\", "\x1bP1$r1;5r\x1b\\\x1bP1$r2;4r\x1b\\"},
    ReplyCase{"decrqss_decscusr", "\x1bP$q q\x1b\\\x1b[0 q\x1bP$q q\x1b\\\x1b[3 q\x1bP$q q\x1b\\"
              "\x1b[6 q\x1bP$q q\x1b\\\x1b[2 q\x1b[?12h\x1bP$q q\x1b\\",
              "\x1bP1$r2 q\x1b\\\x1bP1$r1 q\x1b\\\x1bP1$r3 q\x1b\\\x1bP1$r6 q\x1b\\\x1bP1$r1 q\x1b\\"},
    ReplyCase{"decrqss_decscl", "\x1bP$q\"p\x1b\\", "\x1bP1$r62;1\"p\x1b\\"},
    ReplyCase{"decrqss_anything_else", "\x1bP$qx\x1b\\\x1bP$q\"q\x1b\\\x1bP1$qm\x1b\\",
              "\x1bP0$r\x1b\\\x1bP0$r\x1b\\"},
    ReplyCase{"xtversion", "\x1b[>q\x1b[>0q\x1b[>1q", "\x1bP>|Orvane(" ORVANE_VERSION ")\x1b\\\x1bP>|Orvane(" ORVANE_VERSION ")\x1b\\"},
    ReplyCase{"decrqm_alt", "\x1b[?1049h\x1b[?1049$p\x1b[?25l\x1b[?25$p", "\x1b[?1049;1$y\x1b[?25;2$y"},
    ReplyCase{"chars_size", "\x1b[18t", "\x1b[8;5;10t"},
    ReplyCase{"color_query_no_reply", "\x1b]11;?\x07\x1b]4;1;?\x1b\\", ""},
    ReplyCase{"pixel_size_query_no_reply", "\x1b[14t", ""},
    ReplyCase{"clipboard_load_no_reply", "\x1b]52;c;?\x07", ""}), [](const auto& i) { return std::string(i.param.name); });

TEST(Modes, FlagsFollowTheSequences) {
    Engine e(10, 5);
    // m refers to the live modes, so each check sees every feed made before it.
    const Modes& m = e.term->modes();
    EXPECT_TRUE(m.show_cursor);
    EXPECT_TRUE(m.autowrap);
    // This sets cursor-key application mode (?1), bracketed paste, keypad application mode (ESC
    // =), focus reporting, any-motion tracking (?1003) and the urxvt encoding (?1015). It also
    // hides the cursor.
    e.feed("\x1b[?1h\x1b[?2004h\x1b[?25l\x1b=\x1b[?1004h\x1b[?1003h\x1b[?1015h");
    EXPECT_TRUE(m.app_cursor);
    EXPECT_TRUE(m.bracketed_paste);
    EXPECT_FALSE(m.show_cursor);
    EXPECT_TRUE(m.app_keypad);
    EXPECT_TRUE(m.focus_reporting);
    EXPECT_EQ(m.mouse, MouseMode::Motion);
    EXPECT_EQ(m.mouse_encoding, MouseEncoding::Urxvt);
    // Hiding the cursor with ?25l also shows up as the Hidden shape.
    EXPECT_EQ(e.term->cursor().shape, CursorShape::Hidden);
    e.feed("\x1b[?9h");  // X10 reports are never sent: the mode changes nothing
    EXPECT_EQ(m.mouse, MouseMode::Motion);
    // Resetting ?1003 turns mouse tracking off altogether, and ESC > leaves keypad application
    // mode.
    e.feed("\x1b[?1003l\x1b[?1l\x1b>\x1b[?25h");
    EXPECT_EQ(m.mouse, MouseMode::None);
    EXPECT_FALSE(m.app_cursor);
    EXPECT_FALSE(m.app_keypad);
    // Several modes in one sequence.
    e.feed("\x1b[?1;2004l");
    EXPECT_FALSE(m.bracketed_paste);
}

TEST(Modes, CursorStyle) {
    struct Case { const char* seq; CursorShape shape; bool blinking; };
    // Styles 0 and 1 both give a blinking block. Among 2 to 6, even numbers are steady and odd
    // numbers blink.
    const Case cases[] = {{"\x1b[0 q", CursorShape::Block, true}, {"\x1b[1 q", CursorShape::Block, true},
                          {"\x1b[2 q", CursorShape::Block, false}, {"\x1b[3 q", CursorShape::Underline, true},
                          {"\x1b[4 q", CursorShape::Underline, false}, {"\x1b[5 q", CursorShape::Beam, true},
                          {"\x1b[6 q", CursorShape::Beam, false}};
    for (const Case& c : cases) {
        // A fresh engine per case means each event check sees only this one sequence.
        Engine e(10, 2);
        e.feed(c.seq);
        EXPECT_EQ(e.term->cursor().shape, c.shape) << c.seq;
        EXPECT_EQ(e.term->cursor().blinking, c.blinking) << c.seq;
        bool event = false;
        for (auto& ev : e.recorder->events) event |= ev.kind == EventKind::CursorBlinkingChange;
        // The engine starts with a steady cursor, so only the blinking styles raise the change
        // event.
        EXPECT_EQ(event, c.blinking) << c.seq;
    }
}

TEST(Events, BellTitleClipboardColourAndSize) {
    Engine e(10, 2);
    // BEL, then titles one and two, then a push (22t), title three, and a pop (23t) that brings
    // two back.
    e.feed("\x07\x1b]0;one\x07\x1b]2;two\x1b\\\x1b[22t\x1b]2;three\x07\x1b[23t");
    // This stores base64 "hello" to clipboard c and asks for clipboard p, ending the request with
    // ST. It then queries the foreground (reported as index 256) and palette entries 3 and 5, asks
    // for the size in pixels (14t) and turns on mouse tracking.
    e.feed("\x1b]52;c;aGVsbG8=\x07\x1b]52;p;?\x1b\\\x1b]10;?\x07\x1b]4;3;?;5;?\x07\x1b[14t\x1b[?1000h");
    std::vector<std::string> seen;
    for (auto& ev : e.recorder->events) {
        switch (ev.kind) {
        case EventKind::Bell: seen.push_back("bell"); break;
        case EventKind::Title: seen.push_back("title:" + ev.text); break;
        case EventKind::ClipboardStore: seen.push_back("store:" + ev.text); break;
        case EventKind::ClipboardLoad:
            // The load event carries the request's terminator: ST gives ":st", anything else
            // ":bel".
            seen.push_back(std::string("load:") + (ev.clipboard == ClipboardType::Selection ? "p" : "c") +
                           (ev.terminator == "\x1b\\" ? ":st" : ":bel"));
            break;
        case EventKind::ColorRequest: seen.push_back("color:" + std::to_string(ev.index)); break;
        case EventKind::TextAreaSizeRequest: seen.push_back("size"); break;
        case EventKind::MouseCursorDirty: seen.push_back("mouse"); break;
        default: break;
        }
    }
    const std::vector<std::string> want = {"bell", "title:one", "title:two", "title:three", "title:two",
                                           "store:hello", "load:p:st", "color:256", "color:3", "color:5",
                                           "size", "mouse"};
    EXPECT_EQ(seen, want);
    // The pop restored "two" as the current title.
    EXPECT_EQ(e.term->title(), "two");
}

// Pushed titles cost at most a fixed budget however long and however many:
// the oldest give way, an overlong one is kept cut at a character boundary.
TEST(Events, TitleStackIsBoundedInBytes) {
    Engine e(10, 2);
    // This is kept 8 bytes under Parser::kMaxOsc so each title is accepted. OscPayloadIsBounded
    // shows a payload past the limit being dropped.
    const std::string huge(Parser::kMaxOsc - 8, 'x');
    for (int i = 0; i < 64; ++i) e.feed("\x1b]2;" + huge + "\x07\x1b[22t");
    EXPECT_LE(e.term->title_stack_bytes(), Terminal::kTitleStackBytes);
    e.feed("\x1b]2;short\x07\x1b[22t\x1b]2;mid\x07\x1b[22t\x1b]2;now\x07");
    // The 8 bytes are "short" (5) and "mid" (3). "now" is the current title and is not on the
    // stack.
    EXPECT_EQ(e.term->title_stack_bytes(), 8u);  // the huge ones gave way
    e.feed("\x1b[23t");
    EXPECT_EQ(e.term->title(), "mid");
    // The first pop gives "short". The second finds the stack empty and leaves the title as it is.
    e.feed("\x1b[23t\x1b[23t");
    EXPECT_EQ(e.term->title(), "short");

    // A two-byte character, budget minus 3 bytes, and another two-byte character make budget plus
    // 1 bytes, one over the budget.
    const std::string edge = "\xc3\xa9" + std::string(Terminal::kTitleStackBytes - 3, 'y') + "\xc3\xa9";
    e.feed("\x1b]2;" + edge + "\x07\x1b[22t\x1b]2;now\x07\x1b[23t");
    // Cutting at budget bytes would split the last character, whose first byte sits at offset
    // budget - 1, so the kept title stops just before it.
    EXPECT_EQ(e.term->title(), edge.substr(0, Terminal::kTitleStackBytes - 1));  // cut before the last character
}

TEST(Events, WakeupOncePerChunk) {
    Engine e(10, 2);
    e.feed("abc");
    e.feed("def");
    int wakeups = 0;
    for (auto& ev : e.recorder->events) wakeups += ev.kind == EventKind::Wakeup;
    // Two feed calls give two wakeups, not one per character printed.
    EXPECT_EQ(wakeups, 2);
}

TEST(Colors, OscSetsAndResetsOverrides) {
    Engine e(10, 2);
    const ColorTable& t = e.term->colors();
    // One OSC 4 sets two entries: 1 from an rgb: spec and 200 from a # spec.
    e.feed("\x1b]4;1;rgb:ff/80/00;200;#102030\x07");
    EXPECT_EQ(t[1], (Rgb{255, 128, 0}));
    EXPECT_EQ(t[200], (Rgb{0x10, 0x20, 0x30}));
    // Four-digit rgb: fields keep their high byte, so ffff gives 255 and 8080 gives 0x80. A
    // three-digit # spec puts each digit in the high nibble, so #abc gives a0, b0, c0. One-digit
    // rgb: fields repeat the digit, so 1 gives 0x11.
    e.feed("\x1b]10;rgb:ffff/0000/8080\x07\x1b]11;#abc\x07\x1b]12;rgb:1/2/3\x07");
    EXPECT_EQ(t[NamedColor::Foreground], (Rgb{255, 0, 0x80}));
    EXPECT_EQ(t[NamedColor::Background], (Rgb{0xa0, 0xb0, 0xc0}));
    EXPECT_EQ(t[NamedColor::Cursor], (Rgb{0x11, 0x22, 0x33}));
    // The spec that does not parse leaves entry 1 as it was.
    e.feed("\x1b]4;1;nonsense\x07\x1b]4;999;#000000\x07");
    EXPECT_EQ(t[1], (Rgb{255, 128, 0}));
    // OSC 104 with an index resets only that entry, so 200 stays set.
    e.feed("\x1b]104;1\x07");
    EXPECT_FALSE(t[1].has_value());
    EXPECT_TRUE(t[200].has_value());
    // OSC 104 with no index resets every palette entry. 110 and 111 reset the foreground and
    // background but leave the cursor colour, which needs 112.
    e.feed("\x1b]104\x07\x1b]110\x07\x1b]111\x07");
    EXPECT_FALSE(t[200].has_value());
    EXPECT_FALSE(t[NamedColor::Foreground].has_value());
    EXPECT_FALSE(t[NamedColor::Background].has_value());
    EXPECT_TRUE(t[NamedColor::Cursor].has_value());
    e.feed("\x1b]112\x07");
    EXPECT_FALSE(t[NamedColor::Cursor].has_value());
}

TEST(Colors, ReplyFormatting) {
    // Each 8-bit component is written twice to make four hex digits, and the given terminator
    // closes the reply.
    EXPECT_EQ(format_color_reply(1, 0xff, 0x80, 0, "\x07"), "\x1b]4;1;rgb:ffff/8080/0000\x07");
    // Index 257 is answered as OSC 11. The events test shows an OSC 10 query raising index 256.
    EXPECT_EQ(format_color_reply(257, 1, 2, 3, "\x1b\\"), "\x1b]11;rgb:0101/0202/0303\x1b\\");
}

}  // namespace
}  // namespace orvane::term::testing
