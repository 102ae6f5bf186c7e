/*
 * Tests scan_shortcuts, which walks a frame's input events and turns matching key presses into
 * ShortcutHit actions with arguments. It marks the presses it used as taken and leaves the rest
 * for the widgets and the terminal. A ShortcutGate says which dialogs are open and narrows what
 * may match. An optional layout function tells the scan what character a key writes, so letter
 * shortcuts follow the layout. The last tests run whole frames through the App fixture to check
 * that hits reach their actions.
 */
#include "app/rules/shortcuts.h"

#include <gtest/gtest.h>

#include <map>

#include "support/app_fixture.h"

using namespace orvane;
namespace k = orvane::platform::keys;
namespace m = orvane::platform::mods;

namespace {

// Short names for the modifier bits, combined with | in the cases.
constexpr int C = m::Control, S = m::Shift, A = m::Alt;

// Keeps only the scan's hits; events are still marked taken in place.
std::vector<ShortcutHit> hits_for(platform::InputEvents& in, ShortcutGate gate = {}) {
    return scan_shortcuts(in, gate).hits;
}

// One key event with the given modifiers, a press unless another action is passed.
platform::InputEvents one(int key, int mods, platform::KeyAction action = platform::KeyAction::Press) {
    platform::InputEvents in;
    in.push_key(key, 0, action, mods);
    return in;
}

}  // namespace

// Each case is a single event. Letter shortcuts need both Ctrl and Shift, and adding Alt stops a
// match. Ctrl plus a digit gives GoToTab with the index one lower (Ctrl+1 is 0, Ctrl+8 is 7), and
// Ctrl+9 gives kLastTabArgument. Keypad digits count only with NumLock on. F2 works alone or with
// Shift, but not with Ctrl.
TEST(Shortcuts, KeyPressesAndWhatTheyRun) {
    struct Case {
        const char* name;
        int key, mods;
        std::vector<ShortcutHit> want;
    };
    const Case cases[] = {
        {"Ctrl+Shift+P", k::letter('P'), C | S, {{Action::TogglePalette, 0}}},
        {"Ctrl+,", k::Comma, C, {{Action::ToggleSettings, 0}}},
        {"Ctrl+Shift+T", k::letter('T'), C | S, {{Action::NewTab, 0}}},
        {"Alt+Ctrl+Shift+T is AltGr on Windows", k::letter('T'), C | A | S, {}},
        {"Ctrl+T", k::letter('T'), C, {}},
        {"Shift+T", k::letter('T'), S, {}},
        {"Ctrl+Shift+D", k::letter('D'), C | S, {{Action::DuplicateTab, 0}}},
        {"Ctrl+Shift+W", k::letter('W'), C | S, {{Action::CloseTab, 0}}},
        {"Ctrl+Shift+B", k::letter('B'), C | S, {{Action::TogglePanel, 0}}},
        {"Ctrl+Shift+K", k::letter('K'), C | S, {{Action::ClearScrollback, 0}}},
        {"Ctrl+Shift+Tab", k::Tab, C | S, {{Action::PrevTab, 0}}},
        {"Ctrl+Tab", k::Tab, C, {{Action::NextTab, 0}}},
        {"F2", k::F1 + 1, 0, {{Action::RenameTab, 0}}},
        {"Shift+F2", k::F1 + 1, S, {{Action::RenameTab, 0}}},
        {"Ctrl+F2", k::F1 + 1, C, {}},
        {"Ctrl+=", k::Equal, C, {{Action::ZoomIn, 0}}},
        {"Ctrl+Shift+= (plus)", k::Equal, C | S, {{Action::ZoomIn, 0}}},
        {"Ctrl+keypad plus", k::KpAdd, C, {{Action::ZoomIn, 0}}},
        {"Ctrl+-", k::Minus, C, {{Action::ZoomOut, 0}}},
        {"Ctrl+keypad minus", k::KpSubtract, C, {{Action::ZoomOut, 0}}},
        {"Ctrl+0", k::Num0, C, {{Action::ResetZoom, 0}}},
        {"Ctrl+1", k::Num0 + 1, C, {{Action::GoToTab, 0}}},
        {"Ctrl+8", k::Num0 + 8, C, {{Action::GoToTab, 7}}},
        {"Ctrl+keypad 3 with NumLock on", k::Kp0 + 3, C | m::NumLock, {{Action::GoToTab, 2}}},
        {"Ctrl+keypad 3 with NumLock off is Ctrl+PageDown", k::Kp0 + 3, C, {}},
        {"Ctrl+keypad 0 with NumLock off is Ctrl+Insert", k::Kp0, C, {}},
        {"Ctrl+9", k::Num0 + 9, C, {{Action::GoToTab, kLastTabArgument}}},
        {"1", k::Num0 + 1, 0, {}},
        {"Escape", k::Escape, 0, {}},
    };
    for (const Case& c : cases) {
        platform::InputEvents in = one(c.key, c.mods);
        EXPECT_EQ(hits_for(in), c.want) << c.name;
        // What matched is taken; what did not stays for the widgets and the terminal.
        EXPECT_EQ(in.events[0].taken, !c.want.empty()) << c.name;
    }
}

// What some keys write in a few layouts, as the window system names them.
const char* layout_names(int key, int) {
    // Keys not in the map return nullptr; the second parameter is unused.
    static const std::map<int, const char*> names = {
        {k::letter('T'), "y"},   // Dvorak: the T position writes y,
        {k::letter('K'), "t"},   // the K position writes t,
        {k::letter('W'), ","},   // the W position writes a comma,
        {k::Comma, "w"},         // and the comma position writes w
        {k::letter('Q'), "'"},   // a letter position that writes no letter
        {k::Num0 + 1, "&"},      // AZERTY's top row writes no digit
        {k::letter('M'), ","},   // AZERTY's comma
        {k::RightBracket, "+"},  // German: a key of its own for +
        {k::Minus, "\xc3\x9f"},  // German: beyond ASCII, by position
        {k::Kp0 + 3, "3"},
    };
    auto it = names.find(key);
    return it == names.end() ? nullptr : it->second;
}

// Letter shortcuts follow what the key writes, so the K position writing t opens a tab, while the
// T position writing y, or a letter position writing no letter, matches nothing. Digits and Tab
// match by position whatever they write. A key writing a character beyond ASCII falls back to its
// position, so the minus key writing ß still zooms out.
TEST(Shortcuts, KeysFollowTheLayoutLettersFirst) {
    struct Case {
        const char* name;
        int key, mods;
        std::vector<ShortcutHit> want;
    };
    const Case cases[] = {
        {"the key that writes t", k::letter('K'), C | S, {{Action::NewTab, 0}}},
        {"the T position writing y", k::letter('T'), C | S, {}},
        {"the key that writes w", k::Comma, C | S, {{Action::CloseTab, 0}}},
        {"the W position writing a comma", k::letter('W'), C, {{Action::ToggleSettings, 0}}},
        {"a letter position writing no letter", k::letter('Q'), C | S, {}},
        {"AZERTY's 1 key", k::Num0 + 1, C, {{Action::GoToTab, 0}}},
        {"AZERTY's comma", k::letter('M'), C, {{Action::ToggleSettings, 0}}},
        {"German plus", k::RightBracket, C, {{Action::ZoomIn, 0}}},
        {"German sharp s by position", k::Minus, C, {{Action::ZoomOut, 0}}},
        {"keypad 3", k::Kp0 + 3, C | m::NumLock, {{Action::GoToTab, 2}}},
        {"Tab writes nothing", k::Tab, C, {{Action::NextTab, 0}}},
    };
    for (const Case& c : cases) {
        platform::InputEvents in = one(c.key, c.mods);
        EXPECT_EQ(scan_shortcuts(in, {}, layout_names).hits, c.want) << c.name;
    }
}

// A held key's Repeat event runs the shortcut again; a Release never does.
TEST(Shortcuts, RepeatsCountReleasesDoNot) {
    platform::InputEvents rep = one(k::letter('T'), C | S, platform::KeyAction::Repeat);
    EXPECT_EQ(hits_for(rep).size(), 1u);
    platform::InputEvents rel = one(k::letter('T'), C | S, platform::KeyAction::Release);
    EXPECT_TRUE(hits_for(rel).empty());
}

// Two F2 presses yield one RenameTab hit, yet both are taken. The hits do not follow input order:
// Ctrl+Tab, pressed last, is listed first.
TEST(Shortcuts, AnEntryYieldsOnceHoweverManyPressesMatchedAndTakesThemAll) {
    platform::InputEvents in;
    in.push_key(k::F1 + 1, 0, platform::KeyAction::Press, 0);
    in.push_key(k::F1 + 1, 0, platform::KeyAction::Press, 0);
    in.push_key(k::Tab, 0, platform::KeyAction::Press, C);
    EXPECT_EQ(hits_for(in), (std::vector<ShortcutHit>{{Action::NextTab, 0}, {Action::RenameTab, 0}}));
    for (const auto& e : in.events) EXPECT_TRUE(e.taken);
}

// The "=" text event carries Ctrl like the press before it, so it is taken with that press; the
// plain "x" after it stays.
TEST(Shortcuts, TheCharacterAModifiedPressDeliversIsTakenWithIt) {
    platform::InputEvents in;
    in.push_key(k::Equal, 0, platform::KeyAction::Press, C);
    in.push_text(U'=', C);
    in.push_text(U'x', 0);
    hits_for(in);
    EXPECT_TRUE(in.events[1].taken);
    EXPECT_FALSE(in.events[2].taken);
}

// An event already marked taken does not match, even when it is a shortcut.
TEST(Shortcuts, AlreadyTakenPressesAreNotSeenAgain) {
    platform::InputEvents in = one(k::letter('T'), C | S);
    in.events[0].taken = true;
    EXPECT_TRUE(hits_for(in).empty());
}

// With the palette open, Ctrl+Shift+P sets close_palette instead of yielding a hit, and other
// presses stay untaken. With settings, a rename field or a confirmation open, Ctrl+, matches
// nothing and stays untaken.
TEST(Shortcuts, GatesLeaveOnlyCtrlShiftPWhileThePaletteIsOpen) {
    platform::InputEvents in;
    in.push_key(k::letter('T'), 0, platform::KeyAction::Press, C | S);
    in.push_key(k::letter('P'), 0, platform::KeyAction::Press, C | S);
    ShortcutScan scan = scan_shortcuts(in, {.palette_open = true});
    EXPECT_TRUE(scan.close_palette);
    EXPECT_TRUE(scan.hits.empty());
    EXPECT_FALSE(in.events[0].taken);  // Ctrl+Shift+T goes on to the query field
    for (ShortcutGate g : {ShortcutGate{.settings_open = true}, ShortcutGate{.rename_open = true},
                           ShortcutGate{.confirm_open = true}}) {
        platform::InputEvents again = one(k::Comma, C);
        ShortcutScan s = scan_shortcuts(again, g);
        EXPECT_TRUE(s.hits.empty());
        EXPECT_FALSE(s.close_palette);
        EXPECT_FALSE(again.events[0].taken);
    }
}

using ShortcutFrames = orvane::test::AppFixture;

// Through full frames, the first Ctrl+Shift+P opens the palette with an empty query on row 0.
TEST_F(ShortcutFrames, CtrlShiftPOpensAndClosesThePaletteWithoutRunningAnything) {
    run(press(k::letter('P'), C | S));
    ASSERT_TRUE(app->palette);
    EXPECT_EQ(app->palette->query, "");
    EXPECT_EQ(app->palette->selected, 0u);
    // With the palette open Ctrl+, changes nothing; Ctrl+Shift+P closes it.
    run(press(k::Comma, C));
    EXPECT_FALSE(app->settings_open);
    EXPECT_TRUE(app->palette);
    run(press(k::letter('P'), C | S));
    EXPECT_FALSE(app->palette);
    EXPECT_FALSE(app->settings_open);
}

// Ctrl+, opens settings, but a second press leaves it open because the settings gate blocks
// shortcuts. Escape, here with Shift held, closes it.
TEST_F(ShortcutFrames, CtrlCommaOpensSettingsThenOnlyEscapeClosesIt) {
    run(press(k::Comma, C));
    EXPECT_TRUE(app->settings_open);
    run(press(k::Comma, C));
    EXPECT_TRUE(app->settings_open);
    run(press(k::Escape, S));
    EXPECT_FALSE(app->settings_open);
}

// 14 plus one is 15, minus two is 13, and Ctrl+0 resets the size to 14; the first zoom already
// marks the config dirty.
TEST_F(ShortcutFrames, ZoomShortcutsChangeTheFontSizeAndMarkDirty) {
    app->config.font_size = 14;
    run(press(k::Equal, C));
    EXPECT_EQ(app->config.font_size, 15);
    EXPECT_TRUE(app->dirty_since);
    run(press(k::Minus, C));
    run(press(k::Minus, C));
    EXPECT_EQ(app->config.font_size, 13);
    run(press(k::Num0, C));
    EXPECT_EQ(app->config.font_size, 14);
}

// While the update confirmation is open, Ctrl+Shift+B leaves the right panel shown, as the fixture
// starts it.
TEST_F(ShortcutFrames, NoShortcutRunsWhileADialogIsOpen) {
    app->confirm_claude_update = true;
    run(press(k::letter('B'), C | S));
    EXPECT_TRUE(app->config.show_right_panel);
}
