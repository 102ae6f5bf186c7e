// The global keyboard shortcuts: the table and how a key press matches an
// entry. A press a shortcut takes is marked taken, so neither the widgets nor the terminal
// view see it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "app/rules/action.h"
#include "platform/input_events.h"

namespace orvane {

// One entry: the modifiers it names, the key codes that stand for its
// logical key (a second one for the keypad's twin, else Unknown), and what
// it runs. The platform modifier (Super) is named by no entry.
struct Shortcut {
    bool ctrl = false, shift = false, alt = false;
    std::array<int, 2> keys{platform::keys::Unknown, platform::keys::Unknown};
    Action action = Action::None;
    std::uint64_t argument = 0;
};

// The fourteen entries, in testing order.
extern const std::array<Shortcut, 14> shortcut_table;
// Ctrl+1 to Ctrl+8 (GoToTab 0 to 7) and Ctrl+9 (GoToTab of the last tab).
extern const std::array<Shortcut, 9> go_to_tab_shortcuts;

// What a key writes in the current keyboard layout (the window system's key
// name), nullptr when it writes nothing or the window system is not up.
using KeyNameLookup = const char* (*)(int key, int scancode);

// The logical key of a press: the key of the letter, digit, comma, equals,
// minus or plus it writes in the layout; a key that writes another character
// or nothing keeps its position, except that a letter's position writing
// something else is no letter (so on Dvorak or AZERTY Ctrl+Shift+W is the
// key that writes w). The keypad's digits and decimal key with NumLock off
// are navigation keys and no logical key of a shortcut.
int logical_key(const platform::InputEvent& e, KeyNameLookup key_name);

// Whether a key press matches: Ctrl exactly as the entry says; Shift and Alt
// required when the entry names them, ignored otherwise; Ctrl and Alt held
// together (AltGr on Windows) never match.
bool shortcut_matches(const Shortcut& s, const platform::InputEvent& e, KeyNameLookup key_name = nullptr);

// Takes every matching press not yet taken (and the character a modified
// press may have produced); whether there was one.
bool take_shortcut(platform::InputEvents& input, const Shortcut& s, KeyNameLookup key_name = nullptr);

// What keeps shortcuts from running.
struct ShortcutGate {
    bool palette_open = false;
    bool settings_open = false;
    bool rename_open = false;
    bool confirm_open = false;  // a close dialog or the Claude update dialog
    bool menu_open = false;     // a menu or popup, which takes every key
};

struct ShortcutHit {
    Action action = Action::None;
    std::uint64_t argument = 0;
    bool operator==(const ShortcutHit&) const = default;
};

struct ShortcutScan {
    bool close_palette = false;     // Ctrl+Shift+P while the palette is open
    std::vector<ShortcutHit> hits;  // matched entries, each once, in testing order
};

// Tests the entries the gate allows and takes what matched.
ShortcutScan scan_shortcuts(platform::InputEvents& input, const ShortcutGate& gate,
                            KeyNameLookup key_name = nullptr);

}  // namespace orvane
