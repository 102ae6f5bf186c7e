// AltGr characters of European layouts, through the whole keyboard path: the
// shortcut scan first, then the terminal's keyboard step. Windows reports
// AltGr as Ctrl+Alt and delivers the character after the key; X11 reports
// it as ISO_Level3_Shift, which is no modifier GLFW names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/rules/shortcuts.h"
#include "terminal/view/keyboard.h"

using namespace orvane;
namespace k = orvane::platform::keys;
namespace m = orvane::platform::mods;

namespace {

// The base character of a few positions in each layout (what the window
// system names the key), enough for the cases below.
struct Layout {
    const char* name;
    std::map<int, const char*> keys;
};

const Layout german{"German", {{k::letter('Q'), "q"}, {k::Num0 + 7, "7"}, {k::Num0 + 8, "8"}, {k::Num0 + 9, "9"},
                               {k::Num0, "0"}, {k::Minus, "\xc3\x9f"}, {k::RightBracket, "+"}, {k::letter('E'), "e"}}};
const Layout french{"French", {{k::Num0, "\xc3\xa0"}, {k::Num0 + 4, "'"}, {k::Num0 + 5, "("}, {k::Num0 + 3, "\""},
                               {k::Minus, ")"}}};
const Layout polish{"Polish", {{k::letter('C'), "c"}, {k::letter('A'), "a"}, {k::letter('S'), "s"},
                               {k::letter('Z'), "z"}}};
const Layout nordic{"Swedish", {{k::Num0 + 2, "2"}, {k::Num0 + 4, "4"}, {k::Num0 + 7, "7"}, {k::Num0, "0"},
                                {k::Minus, "+"}, {k::letter('E'), "e"}}};
const Layout spanish{"Spanish", {{k::Num0 + 1, "1"}, {k::Num0 + 2, "2"}, {k::Num0 + 3, "3"},
                                 {k::GraveAccent, "\xc2\xba"}, {k::LeftBracket, "`"}}};

const Layout* g_layout = nullptr;
const char* layout_name(int key, int) {
    auto it = g_layout->keys.find(key);
    return it == g_layout->keys.end() ? nullptr : it->second;
}

struct Outcome {
    std::vector<ShortcutHit> hits;
    std::vector<std::string> bytes;
};

Outcome press(const Layout& layout, int key, int mods, char32_t delivered) {
    g_layout = &layout;
    platform::InputEvents in;
    in.push_key(key, 0, platform::KeyAction::Press, mods);
    if (delivered) in.push_text(delivered, mods);
    in.push_key(key, 0, platform::KeyAction::Release, mods);
    Outcome out;
    out.hits = scan_shortcuts(in, {}, layout_name).hits;
    view::KeyboardContext ctx;
    ctx.copy_selection = [] { return false; };
    ctx.key_name = layout_name;
    out.bytes = view::keyboard_bytes(in, ctx);
    return out;
}

}  // namespace

TEST(AltGr, LayoutCharactersAreTypedAndRunNoShortcut) {
    constexpr int WinAltGr = m::Control | m::Alt;  // how Windows reports AltGr
    constexpr int X11AltGr = 0;                    // ISO_Level3_Shift: no GLFW modifier
    struct Case {
        const Layout& layout;
        int key, mods;
        char32_t delivered;
        std::vector<std::string> bytes;
    };
    const Case cases[] = {
        // German: @ on Q (Ctrl+Q otherwise), { [ ] } on 7 8 9 0 (tab
        // switches and the zoom reset otherwise), \ on ß, ~ on +, € on E.
        {german, k::letter('Q'), WinAltGr, U'@', {"@"}},
        {german, k::Num0 + 7, WinAltGr, U'{', {"{"}},
        {german, k::Num0 + 8, WinAltGr, U'[', {"["}},
        {german, k::Num0 + 9, WinAltGr, U']', {"]"}},
        {german, k::Num0, WinAltGr, U'}', {"}"}},
        {german, k::Minus, WinAltGr, U'\\', {"\\"}},
        {german, k::RightBracket, WinAltGr, U'~', {"~"}},
        {german, k::letter('E'), WinAltGr | m::Shift, U'\u20ac', {"\xe2\x82\xac"}},
        {german, k::letter('Q'), X11AltGr, U'@', {"@"}},
        {german, k::Num0, X11AltGr, U'}', {"}"}},
        // French: @ on à/0, { on '/4, [ on (/5, # on "/3, ] on )/minus.
        {french, k::Num0, WinAltGr, U'@', {"@"}},
        {french, k::Num0 + 4, WinAltGr, U'{', {"{"}},
        {french, k::Num0 + 5, WinAltGr, U'[', {"["}},
        {french, k::Num0 + 3, WinAltGr, U'#', {"#"}},
        {french, k::Minus, WinAltGr, U']', {"]"}},
        // Polish (programmer's): ć on C (Ctrl+C, an interrupt, otherwise),
        // ą on A, ś on S, ż on Z (Ctrl+Z, a suspend, otherwise).
        {polish, k::letter('C'), WinAltGr, U'\u0107', {"\xc4\x87"}},
        {polish, k::letter('A'), WinAltGr, U'\u0105', {"\xc4\x85"}},
        {polish, k::letter('S'), WinAltGr, U'\u015b', {"\xc5\x9b"}},
        {polish, k::letter('Z'), WinAltGr, U'\u017c', {"\xc5\xbc"}},
        {polish, k::letter('C'), X11AltGr, U'\u0107', {"\xc4\x87"}},
        // Swedish: @ on 2, $ on 4, { on 7, } on 0, \ on +, € on E.
        {nordic, k::Num0 + 2, WinAltGr, U'@', {"@"}},
        {nordic, k::Num0 + 4, WinAltGr, U'$', {"$"}},
        {nordic, k::Num0 + 7, WinAltGr, U'{', {"{"}},
        {nordic, k::Num0, WinAltGr, U'}', {"}"}},
        {nordic, k::Minus, WinAltGr, U'\\', {"\\"}},
        {nordic, k::letter('E'), WinAltGr, U'\u20ac', {"\xe2\x82\xac"}},
        // Spanish: | on 1, @ on 2, # on 3, \ on º, [ on `.
        {spanish, k::Num0 + 1, WinAltGr, U'|', {"|"}},
        {spanish, k::Num0 + 2, WinAltGr, U'@', {"@"}},
        {spanish, k::Num0 + 3, WinAltGr, U'#', {"#"}},
        {spanish, k::GraveAccent, WinAltGr, U'\\', {"\\"}},
        {spanish, k::LeftBracket, WinAltGr, U'[', {"["}},
        // Ctrl+Alt with no character delivered still speaks as a key.
        {german, k::Up, WinAltGr, 0, {"\x1b[1;7A"}},
        {polish, k::letter('C'), WinAltGr, 0, {"\x03"}},
        {german, k::Num0 + 7, WinAltGr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout.name) + " key " + std::to_string(c.key) + " mods " +
                     std::to_string(c.mods) + " char " + std::to_string(std::uint32_t(c.delivered)));
        const Outcome out = press(c.layout, c.key, c.mods, c.delivered);
        EXPECT_TRUE(out.hits.empty());
        EXPECT_EQ(out.bytes, c.bytes);
    }
}

TEST(AltGr, CtrlAloneStillRunsShortcutsAndControlCodes) {
    struct Case {
        const Layout& layout;
        int key, mods;
        std::vector<ShortcutHit> hits;
        std::vector<std::string> bytes;
    };
    const Case cases[] = {
        {german, k::Num0 + 7, m::Control, {{Action::GoToTab, 6}}, {}},
        {german, k::Num0, m::Control, {{Action::ResetZoom, 0}}, {}},
        {polish, k::letter('C'), m::Control, {}, {"\x03"}},
        {german, k::letter('Q'), m::Control, {}, {"\x11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout.name) + " key " + std::to_string(c.key));
        const Outcome out = press(c.layout, c.key, c.mods, 0);
        EXPECT_EQ(out.hits, c.hits);
        EXPECT_EQ(out.bytes, c.bytes);
    }
}
