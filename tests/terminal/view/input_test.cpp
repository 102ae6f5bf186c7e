#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cmath>
#include <map>

#include "platform/process.h"
#include "terminal/view/keyboard.h"
#include "terminal/view/keys.h"
#include "terminal/view/layout.h"
#include "terminal/view/links.h"
#include "terminal/view/paste.h"
#include "terminal/engine/fixture.h"

using namespace orvane;
using namespace orvane::view;

namespace {

constexpr int S = GLFW_MOD_SHIFT, A = GLFW_MOD_ALT, C = GLFW_MOD_CONTROL;

std::vector<char32_t> chars(std::u32string_view s) { return {s.begin(), s.end()}; }

class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> content;
    bool image = false;
    std::string written;
    std::optional<std::string> text() override { return content; }
    void set_text(const std::string& t) override { written = t; }
    bool has_image() override { return image; }
};

}  // namespace

TEST(KeyBytes, KeyTable) {
    struct Case {
        int key, mods;
        bool app_cursor;
        std::string bytes;
    } cases[] = {
        {GLFW_KEY_LEFT, C, false, "\x1b[1;5D"},
        {GLFW_KEY_LEFT, 0, true, "\x1bOD"},
        {GLFW_KEY_LEFT, 0, false, "\x1b[D"},
        {GLFW_KEY_UP, A, false, "\x1b[1;3A"},
        {GLFW_KEY_UP, A, true, "\x1b[1;3A"},
        {GLFW_KEY_HOME, 0, true, "\x1bOH"},
        {GLFW_KEY_END, S | C, false, "\x1b[1;6F"},
        {GLFW_KEY_PAGE_UP, S, false, "\x1b[5;2~"},
        {GLFW_KEY_DELETE, 0, false, "\x1b[3~"},
        {GLFW_KEY_F5, S, false, "\x1b[15;2~"},
        {GLFW_KEY_F12, S | A | C, false, "\x1b[24;8~"},
        {GLFW_KEY_F1, C, false, "\x1bOP"},
        {GLFW_KEY_F4, 0, false, "\x1bOS"},
        {GLFW_KEY_TAB, S, false, "\x1b[Z"},
        {GLFW_KEY_TAB, 0, false, "\t"},
        {GLFW_KEY_BACKSPACE, C, false, "\x17"},
        {GLFW_KEY_BACKSPACE, 0, false, "\x7f"},
        {GLFW_KEY_ENTER, S, false, "\r"},
        {GLFW_KEY_ESCAPE, 0, false, "\x1b"},
        {GLFW_KEY_SPACE, C, false, std::string(1, '\0')},
        {GLFW_KEY_SPACE, 0, false, ""},
        {GLFW_KEY_LEFT_BRACKET, C, false, "\x1b"},
        {GLFW_KEY_RIGHT_BRACKET, C, false, "\x1d"},
        {GLFW_KEY_BACKSLASH, C, false, "\x1c"},
        {GLFW_KEY_A, C, false, "\x01"},
        {GLFW_KEY_Z, C | A, false, "\x1a"},
        {GLFW_KEY_A, C | S, false, ""},  // Shift held: nothing
        {GLFW_KEY_A, A, false, ""},      // Alt+letter speaks through its text
        {GLFW_KEY_1, C, false, ""},
        {GLFW_KEY_F13, 0, false, ""},
        // The keypad with NumLock off navigates like the main block; with it on, its digits are text.
        {GLFW_KEY_KP_8, 0, true, "\x1bOA"},
        {GLFW_KEY_KP_2, C, false, "\x1b[1;5B"},
        {GLFW_KEY_KP_4, 0, false, "\x1b[D"},
        {GLFW_KEY_KP_6, 0, false, "\x1b[C"},
        {GLFW_KEY_KP_7, 0, false, "\x1b[H"},
        {GLFW_KEY_KP_1, 0, false, "\x1b[F"},
        {GLFW_KEY_KP_9, 0, false, "\x1b[5~"},
        {GLFW_KEY_KP_3, S, false, "\x1b[6;2~"},
        {GLFW_KEY_KP_0, 0, false, "\x1b[2~"},
        {GLFW_KEY_KP_DECIMAL, 0, false, "\x1b[3~"},
        {GLFW_KEY_KP_5, 0, false, "\x1b[E"},
        {GLFW_KEY_KP_5, 0, true, "\x1bOE"},
        {GLFW_KEY_KP_5, C, false, "\x1b[1;5E"},
        {GLFW_KEY_KP_5, GLFW_MOD_NUM_LOCK, false, ""},
        {GLFW_KEY_KP_8, GLFW_MOD_NUM_LOCK, false, ""},
        {GLFW_KEY_KP_DECIMAL, GLFW_MOD_NUM_LOCK, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " mods " + std::to_string(c.mods));
        EXPECT_EQ(key_bytes(c.key, c.mods, c.app_cursor), c.bytes);
    }
}

TEST(KeyboardBytes, EventTable) {
    FakeClipboard clip;
    bool selection = false;
    int copies = 0;
    KeyboardContext ctx;
    ctx.clipboard = &clip;
    ctx.copy_selection = [&] {
        ++copies;
        bool had = selection;
        selection = false;
        return had;
    };
    auto run = [&](auto fill) {
        platform::InputEvents in;
        fill(in);
        return keyboard_bytes(in, ctx);
    };
    using platform::KeyAction;
    using V = std::vector<std::string>;

    // Ctrl+C: 03 with nothing selected, a copy and nothing sent with a selection.
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_C, 0, KeyAction::Press, C); }), V{"\x03"});
    selection = true;
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_C, 0, KeyAction::Press, C); }), V{});
    EXPECT_FALSE(selection);
    // Ctrl+Shift+C copies and never sends.
    copies = 0;
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_C, 0, KeyAction::Press, C | S); }), V{});
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_X, 0, KeyAction::Press, C); }), V{"\x18"});

    // Typed text, a repeat, a release, text with Ctrl, in order.
    EXPECT_EQ(run([](auto& in) {
                  in.push_text(U'é', 0);
                  in.push_key(GLFW_KEY_ENTER, 0, KeyAction::Repeat, 0);
                  in.push_key(GLFW_KEY_ENTER, 0, KeyAction::Release, 0);
                  in.push_text(U'1', C);
                  in.push_text(U'x', A);
              }),
              (V{"\xc3\xa9", "\r", "x"}));

    // Pastes.
    ctx.bracketed_paste = true;
    clip.content = "one\ntwo";
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_V, 0, KeyAction::Press, C); }), V{"\x1b[200~one\rtwo\x1b[201~"});
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_V, 0, KeyAction::Press, C | S | A); }), V{"\x1b[200~one\rtwo\x1b[201~"});
    clip.content.reset();
    clip.image = true;
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_V, 0, KeyAction::Press, C); }), V{});
    ctx.claude_running = true;
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_V, 0, KeyAction::Press, C); }), V{"\x1bv"});
    EXPECT_EQ(run([](auto& in) { in.push_key(GLFW_KEY_V, 0, KeyAction::Press, C | S); }), V{});

    // Without a clipboard: the copy command still sends 03, pastes send nothing.
    ctx.clipboard = nullptr;
    ctx.copy_selection = [] { return false; };
    EXPECT_EQ(run([](auto& in) {
                  in.push_key(GLFW_KEY_C, 0, KeyAction::Press, C);
                  in.push_key(GLFW_KEY_V, 0, KeyAction::Press, C);
              }),
              V{"\x03"});

    // Taken events (a shortcut had them) are left alone.
    platform::InputEvents in;
    in.push_key(GLFW_KEY_T, 0, KeyAction::Press, C);
    in.events.back().taken = true;
    EXPECT_TRUE(keyboard_bytes(in, ctx).empty());
}

TEST(KeyboardBytes, CtrlLettersFollowTheKeyboardLayout) {
    // Keys by position (US) and what they write on Dvorak, plus a key of a
    // Russian layout, which writes a Cyrillic letter.
    const std::map<int, const char*> written = {
        {GLFW_KEY_I, "c"}, {GLFW_KEY_N, "b"}, {GLFW_KEY_B, "x"}, {GLFW_KEY_PERIOD, "v"},
        {GLFW_KEY_Z, ";"}, {GLFW_KEY_MINUS, "["}, {GLFW_KEY_C, "\xD1\x81"},
    };
    FakeClipboard clip;
    clip.content = "pasted";
    int copies = 0;
    KeyboardContext ctx;
    ctx.clipboard = &clip;
    ctx.copy_selection = [&] {
        ++copies;
        return false;
    };
    ctx.key_name = [&](int key, int) -> const char* {
        auto it = written.find(key);
        return it == written.end() ? nullptr : it->second;
    };
    struct Case {
        int key, mods;
        std::vector<std::string> bytes;
    } cases[] = {
        {GLFW_KEY_I, C, {"\x03"}},          // Ctrl+C: nothing selected
        {GLFW_KEY_N, C, {"\x02"}},          // Ctrl+B
        {GLFW_KEY_B, C, {"\x18"}},          // Ctrl+X
        {GLFW_KEY_PERIOD, C, {"pasted"}},    // Ctrl+V
        {GLFW_KEY_PERIOD, C | S, {"pasted"}},
        {GLFW_KEY_Z, C, {}},                 // Ctrl+; sends nothing
        {GLFW_KEY_MINUS, C, {"\x1b"}},      // Ctrl+[
        {GLFW_KEY_C, C, {"\x03"}},          // a Cyrillic letter: by position
        {GLFW_KEY_UP, C, {"\x1b[1;5A"}},    // keys that write nothing: by position
        {GLFW_KEY_A, C, {"\x01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        platform::InputEvents in;
        in.push_key(c.key, 0, platform::KeyAction::Press, c.mods);
        EXPECT_EQ(keyboard_bytes(in, ctx), c.bytes);
    }
    copies = 0;
    platform::InputEvents in;
    in.push_key(GLFW_KEY_I, 0, platform::KeyAction::Press, C | S);
    EXPECT_TRUE(keyboard_bytes(in, ctx).empty());
    EXPECT_EQ(copies, 1) << "Ctrl+Shift+C copies";
}

TEST(PasteBytes, LineEndsAndBrackets) {
    struct Case {
        std::string text;
        bool bracketed;
        std::string bytes;
    } cases[] = {
        {"a\r\nb\nc\rd", false, "a\rb\rc\rd"},
        {"one\ntwo", true, "\x1b[200~one\rtwo\x1b[201~"},
        {"x\x1b[201~y", true, "\x1b[200~xy\x1b[201~"},
        // Removing the marker must not leave a new one behind: the ESC
        // before it becomes a blank.
        {"\x1b[20\x1b[201~1~rm -rf ~\n", true, "\x1b[200~ [201~rm -rf ~\r\x1b[201~"},
        {"", true, "\x1b[200~\x1b[201~"},
    };
    for (const auto& c : cases) EXPECT_EQ(paste_bytes(c.text, c.bracketed), c.bytes);
}

// Pasted control characters would reach the line discipline (Ctrl+C, Ctrl+Z,
// Ctrl+Backslash signal the shell at once) or its key bindings (ESC): only TAB and
// CR survive, every other C0 control, DEL and each UTF-8 C1 control becomes
// a blank, in both modes.
TEST(PasteBytes, ControlsBecomeBlanks) {
    struct Case {
        std::string text;
        std::string plain;  // without bracketed paste; with it, the same between the markers
    } cases[] = {
        {"echo SAFE\x03    touch M\n", "echo SAFE     touch M\r"},
        {"echo SAFE\x1a    touch M\n", "echo SAFE     touch M\r"},
        {"echo SAFE\x1c    touch M\n", "echo SAFE     touch M\r"},
        {"p\x1b[201~q", "p [201~q"},
        {std::string("a\tb\x7f\x00\x04\x15\x17\x08\x0b\x0c\x1f", 12), "a\tb" + std::string(9, ' ')},
        {"\xc2\x9b" "31m\xc2\x9dx\xc2\x80\xc2\x9f", " 31m x  "},
        // Printable characters beyond ASCII stay as they are, U+00A0 too.
        {"\xc2\xa0\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", "\xc2\xa0\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(paste_bytes(c.text, false), c.plain);
        std::string bracketed = c.plain;
        if (c.text == "p\x1b[201~q") bracketed = "pq";  // the end marker is removed, not blanked
        EXPECT_EQ(paste_bytes(c.text, true), "\x1b[200~" + bracketed + "\x1b[201~");
    }
}

// A large paste goes out in bounded pieces whose concatenation is the paste;
// only the first starts the bracketed paste and only the last ends it.
TEST(PasteBytes, LargePastesGoInPieces) {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "line\x03\n";
    for (bool bracketed : {false, true}) {
        std::vector<std::string> pieces;
        paste_pieces(text, bracketed, [&](std::string p) { pieces.push_back(std::move(p)); });
        ASSERT_GT(pieces.size(), 3u);
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_LE(pieces[i].size(), kPastePieceBytes);
            EXPECT_EQ(pieces[i].starts_with("\x1b[200~"), bracketed && i == 0);
            EXPECT_EQ(pieces[i].ends_with("\x1b[201~"), bracketed && i + 1 == pieces.size());
            joined += pieces[i];
        }
        EXPECT_EQ(joined, paste_bytes(text, bracketed));
        EXPECT_EQ(joined.find('\x03'), std::string::npos);
    }
}

TEST(Links, TokenRule) {
    struct Case {
        std::u32string row;
        std::size_t column;
        std::optional<std::string> url;
    } cases[] = {
        {U"see (https://example.com/a_b). ok", 10, "https://example.com/a_b"},
        {U"see (https://example.com/a_b). ok", 5, "https://example.com/a_b"},
        {U"go http://x.org/p;, now", 8, "http://x.org/p"},
        {U"go http://x.org now", 15, "http://x.org"},  // the blank just after the link
        {U"go http://x.org  now", 16, std::nullopt},   // two blanks after it
        {U"HTTPS://EXAMPLE.COM", 3, std::nullopt},
        {U"ftp://example.com", 3, std::nullopt},
        {U"<https://a.b/c>", 40, "https://a.b/c"},  // beyond the row: the scan starts left of the last character
        {U"x https://a.b", 400, "https://a.b"},
        {U"", 0, std::nullopt},
        {U"[https://例え.jp/パス]", 5, "https://例え.jp/パス"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column));
        EXPECT_EQ(link_at(chars(c.row), c.column), c.url);
    }
}

// A sign-in address wrapped over three rows of a 20-column screen opens
// whole from a click on any of its rows; a row the engine did not mark as
// wrapped ends the address.
TEST(Links, AWrappedAddressOpensWholeFromAnyOfItsRows) {
    const std::string url = "https://claude.ai/oauth/authorize?code=true&x=1";  // 47 characters
    term::testing::Engine e(20, 6);
    e.feed("see " + url + " now\r\nhttps://a.b/c\r\nd");
    struct Case {
        std::int32_t line;
        std::size_t column;
        std::optional<std::string> url;
    } cases[] = {
        {0, 10, url},          // the first row, inside the address
        {1, 0, url},           // a middle row
        {2, 5, url},           // the last row, before " now"
        {0, 1, std::nullopt},  // "see"
        {2, 15, std::nullopt}, // "now"
        {3, 3, "https://a.b/c"},  // the next line is a line of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
        EXPECT_EQ(link_at_point(*e.term, c.line, c.column), c.url);
    }
    // A wide character on the way keeps the columns after it right.
    term::testing::Engine w(20, 4);
    w.feed("\xe4\xb8\xad https://x.y/\xe4\xb8\xad/abcdefghijklmnop");
    EXPECT_EQ(link_at_point(*w.term, 1, 2), "https://x.y/\xe4\xb8\xad/abcdefghijklmnop");
}

TEST(Layout, GridSizes) {
    EXPECT_EQ(grid_size(100, 60, 8.4f, 17), (GridSize{10, 2}));
    EXPECT_EQ(grid_size(10, 10, 8.4f, 17), (GridSize{2, 1}));
    EXPECT_EQ(grid_size(1000, 500, 1, 1), (GridSize{984, 484}));
    EXPECT_EQ(at_least_one(0.2f), 1.0f);
    EXPECT_EQ(at_least_one(std::nanf("")), 1.0f);
    EXPECT_EQ(at_least_one(8.4f), 8.4f);
}

TEST(Layout, WheelCarriesFractions) {
    float carry = 0;
    EXPECT_EQ(wheel_lines(8, 17, carry), 0);  // less than a line moves nothing
    EXPECT_EQ(wheel_lines(8, 17, carry), 0);
    EXPECT_EQ(wheel_lines(8, 17, carry), 1);  // 24 / 17 points reached a whole line
    EXPECT_NEAR(carry, 24.0f / 17 - 1, 1e-5);
    carry = 0;
    EXPECT_EQ(wheel_lines(-51, 17, carry), -3);
    EXPECT_EQ(wheel_lines(0, 17, carry), 0);
    EXPECT_EQ(wheel_lines(1e30f, 1, carry), 2147483647);
    carry = 0;
    EXPECT_EQ(wheel_lines(std::nanf(""), 17, carry), 0);
    EXPECT_EQ(carry, 0);  // a wheel that reported nonsense does not stop later steps
    EXPECT_EQ(wheel_lines(17, 17, carry), 1);
}

TEST(Layout, PointerToGridPoint) {
    GridSize g{10, 5};
    auto p = grid_point(8 + 8.4f * 3 + 5, 8 + 17 * 2 + 1, 8, 8, 8.4f, 17, g, 0);
    EXPECT_EQ(p.column, 3u);
    EXPECT_EQ(p.line, 2);
    EXPECT_TRUE(p.right_half);
    p = grid_point(0, 0, 8, 8, 8.4f, 17, g, 4);  // above and left of the grid; scrolled back 4 lines
    EXPECT_EQ(p.column, 0u);
    EXPECT_EQ(p.line, -4);
    EXPECT_FALSE(p.right_half);
    p = grid_point(5000, 5000, 8, 8, 8.4f, 17, g, 0);
    EXPECT_EQ(p.column, 9u);
    EXPECT_EQ(p.line, 4);
}

// On a double-width line a cell spans two of the grid's: 10 columns give 5.
TEST(Layout, PointerOnDoubleWidthLine) {
    const GridSize g{10, 5};
    const float cw = 8;
    struct Case {
        float px;
        std::uint64_t column;
        bool right_half;
    } cases[] = {
        {8 + 0, 0, false},
        {8 + 9, 0, true},             // the right half of the first doubled cell
        {8 + 16 + 1, 1, false},       // the second one starts at two grid cells
        {8 + 16 * 3 + 12, 3, true},
        {8 + 16 * 4 + 15, 4, true},   // the last doubled cell
        {8 + 16 * 7, 4, false},       // beyond the line's half of the row: its last cell
        {0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("px " + std::to_string(c.px));
        const GridPoint single = grid_point(c.px, 8 + 17 + 2, 8, 8, cw, 17, g, 2);
        const GridPoint p = on_double_width_line(single, c.px, 8, cw, g);
        EXPECT_EQ(p.column, c.column);
        EXPECT_EQ(p.right_half, c.right_half);
        EXPECT_EQ(p.line, -1);  // the line stays the pointer's
    }
}


TEST(KeyboardBytes, ModifiedKeypadWithNumLockOffIsNavigation) {
    // The window system names the keypad's keys by the digits they write.
    KeyboardContext ctx;
    ctx.copy_selection = [] { return false; };
    ctx.key_name = [](int key, int) -> const char* {
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return digits[key - GLFW_KEY_KP_0];
        return key == GLFW_KEY_KP_DECIMAL ? "." : nullptr;
    };
    // Each keypad key, as xterm encodes its navigation key: the final letter
    // or the number before the tilde.
    const std::pair<int, std::string> keys[] = {
        {GLFW_KEY_KP_8, "A"}, {GLFW_KEY_KP_2, "B"}, {GLFW_KEY_KP_6, "C"}, {GLFW_KEY_KP_4, "D"},
        {GLFW_KEY_KP_5, "E"}, {GLFW_KEY_KP_1, "F"}, {GLFW_KEY_KP_7, "H"}, {GLFW_KEY_KP_0, "2~"},
        {GLFW_KEY_KP_DECIMAL, "3~"}, {GLFW_KEY_KP_9, "5~"}, {GLFW_KEY_KP_3, "6~"},
    };
    const std::pair<int, int> mods[] = {{S, 2}, {A, 3}, {S | A, 4}, {C, 5}, {S | C, 6}, {A | C, 7}, {S | A | C, 8}};
    for (const auto& [key, tail] : keys)
        for (const auto& [mod, m] : mods) {
            SCOPED_TRACE("key " + std::to_string(key) + " mods " + std::to_string(mod));
            const std::string want = tail.back() == '~'
                                         ? "\x1b[" + tail.substr(0, tail.size() - 1) + ";" + std::to_string(m) + "~"
                                         : "\x1b[1;" + std::to_string(m) + tail;
            platform::InputEvents in;
            in.push_key(key, 0, platform::KeyAction::Press, mod);
            EXPECT_EQ(keyboard_bytes(in, ctx), std::vector<std::string>{want});
        }
    // The figures of the report: Ctrl+KP4 and Ctrl+KP9.
    platform::InputEvents in;
    in.push_key(GLFW_KEY_KP_4, 0, platform::KeyAction::Press, C);
    in.push_key(GLFW_KEY_KP_9, 0, platform::KeyAction::Press, C);
    EXPECT_EQ(keyboard_bytes(in, ctx), (std::vector<std::string>{"\x1b[1;5D", "\x1b[5;5~"}));
    // With NumLock on the digit comes as text; Ctrl+digit sends nothing.
    platform::InputEvents on;
    on.push_key(GLFW_KEY_KP_4, 0, platform::KeyAction::Press, C | GLFW_MOD_NUM_LOCK);
    EXPECT_TRUE(keyboard_bytes(on, ctx).empty());
}

TEST(KeyboardBytes, ApplicationKeypadSendsSs3ForEnterAndOperators) {
    constexpr int N = GLFW_MOD_NUM_LOCK;
    struct Case {
        int key;
        char32_t delivered;  // what the system also delivers as a character
        int mods;
        bool app_keypad;
        std::vector<std::string> bytes;
    } cases[] = {
        {GLFW_KEY_KP_ENTER, 0, 0, true, {"\x1bOM"}},
        {GLFW_KEY_KP_MULTIPLY, U'*', 0, true, {"\x1bOj"}},
        {GLFW_KEY_KP_SUBTRACT, U'-', 0, true, {"\x1bOm"}},
        {GLFW_KEY_KP_ADD, U'+', 0, true, {"\x1bOk"}},
        {GLFW_KEY_KP_DIVIDE, U'/', 0, true, {"\x1bOo"}},
        {GLFW_KEY_KP_ADD, U'+', S, true, {"\x1bO2k"}},
        {GLFW_KEY_KP_ENTER, 0, A, true, {"\x1bO3M"}},
        // Numeric keypad mode (DECKPNM): Enter is CR, the operators their characters.
        {GLFW_KEY_KP_ENTER, 0, 0, false, {"\r"}},
        {GLFW_KEY_KP_MULTIPLY, U'*', 0, false, {"*"}},
        {GLFW_KEY_KP_DIVIDE, U'/', 0, false, {"/"}},
        // NumLock on: the keypad writes what it is labelled with.
        {GLFW_KEY_KP_ENTER, 0, N, true, {"\r"}},
        {GLFW_KEY_KP_SUBTRACT, U'-', N, true, {"-"}},
        // The main block's keys are not the keypad's.
        {GLFW_KEY_ENTER, 0, 0, true, {"\r"}},
        {GLFW_KEY_MINUS, U'-', 0, true, {"-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " mods " + std::to_string(c.mods) + " app " +
                     std::to_string(c.app_keypad));
        KeyboardContext ctx;
        ctx.application_keypad = c.app_keypad;
        platform::InputEvents in;
        in.push_key(c.key, 0, platform::KeyAction::Press, c.mods);
        if (c.delivered) in.push_text(c.delivered, c.mods);
        EXPECT_EQ(keyboard_bytes(in, ctx), c.bytes);
    }
}
