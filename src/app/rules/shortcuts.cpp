/*
 * Holds the global shortcut tables and matches a frame's key presses against them. scan_shortcuts
 * checks the gate, then runs take_shortcut for each entry in table order. take_shortcut asks
 * shortcut_matches about every event, which maps the press through logical_key and the layout's
 * key name before checking modifiers. A matched press is marked taken, so an earlier entry claims
 * it and every later entry, widget and the terminal view skip it.
 */
#include "app/rules/shortcuts.h"

namespace orvane {
namespace {

namespace k = platform::keys;
// An entry's second key is Unknown when it has no keypad twin; shortcut_matches rejects an Unknown
// logical key before comparing, so this slot never matches.
constexpr int none = k::Unknown;

// An entry needing only Ctrl, with up to two key codes and an optional argument.
constexpr Shortcut ctrl(std::array<int, 2> keys, Action a, std::uint64_t arg = 0) {
    return Shortcut{true, false, false, keys, a, arg};
}
constexpr Shortcut ctrl_shift(int key, Action a) { return Shortcut{true, true, false, {key, none}, a, 0}; }

}  // namespace

// Order decides ties, and index 0 must stay Ctrl+Shift+P for the open palette. Shift is ignored by
// entries that do not name it, so Ctrl+Shift+Tab also fits the Ctrl+Tab entry; PrevTab comes first
// and takes the press.
const std::array<Shortcut, 14> shortcut_table = {{
    ctrl_shift(k::letter('P'), Action::TogglePalette),
    ctrl({k::Comma, none}, Action::ToggleSettings),
    ctrl_shift(k::letter('T'), Action::NewTab),
    ctrl_shift(k::letter('D'), Action::DuplicateTab),
    ctrl_shift(k::letter('W'), Action::CloseTab),
    ctrl_shift(k::letter('B'), Action::TogglePanel),
    ctrl_shift(k::letter('K'), Action::ClearScrollback),
    ctrl_shift(k::Tab, Action::PrevTab),
    ctrl({k::Tab, none}, Action::NextTab),
    Shortcut{false, false, false, {k::F1 + 1, none}, Action::RenameTab, 0},
    ctrl({k::Equal, k::KpEqual}, Action::ZoomIn),
    ctrl({k::KpAdd, none}, Action::ZoomIn),
    ctrl({k::Minus, k::KpSubtract}, Action::ZoomOut),
    ctrl({k::Num0, k::Kp0}, Action::ResetZoom),
}};

// Keypad digits count only with NumLock on, since logical_key turns them into Unknown otherwise.
const std::array<Shortcut, 9> go_to_tab_shortcuts = {{
    ctrl({k::Num0 + 1, k::Kp0 + 1}, Action::GoToTab, 0),
    ctrl({k::Num0 + 2, k::Kp0 + 2}, Action::GoToTab, 1),
    ctrl({k::Num0 + 3, k::Kp0 + 3}, Action::GoToTab, 2),
    ctrl({k::Num0 + 4, k::Kp0 + 4}, Action::GoToTab, 3),
    ctrl({k::Num0 + 5, k::Kp0 + 5}, Action::GoToTab, 4),
    ctrl({k::Num0 + 6, k::Kp0 + 6}, Action::GoToTab, 5),
    ctrl({k::Num0 + 7, k::Kp0 + 7}, Action::GoToTab, 6),
    ctrl({k::Num0 + 8, k::Kp0 + 8}, Action::GoToTab, 7),
    ctrl({k::Num0 + 9, k::Kp0 + 9}, Action::GoToTab, kLastTabArgument),
}};

int logical_key(const platform::InputEvent& e, KeyNameLookup key_name) {
    // With NumLock off the keypad's digits and its decimal key move the
    // cursor; they are the keypad's navigation keys, not digits.
    const bool keypad_digit = (e.key >= k::Kp0 && e.key <= k::Kp0 + 9) || e.key == k::KpDecimal;
    // Returning Unknown makes shortcut_matches fail for the press.
    if (keypad_digit && !(e.mods & platform::mods::NumLock)) return k::Unknown;
    // Without a lookup the name is null and the key keeps its position code.
    const char* name = key_name ? key_name(e.key, e.scancode) : nullptr;
    // A second character means the name is longer than one byte, so the press keeps its position.
    if (!name || !name[0] || name[1]) return e.key;  // writes nothing, or beyond ASCII
    const char c = name[0];
    // A written letter maps to that letter's key code: a key that writes 'a' matches an 'A' entry
    // wherever it sits.
    if (k::letter(c) != k::Unknown) return k::letter(c);
    if (c >= '0' && c <= '9') {
        // The keypad's digits stay the keypad's.
        return (e.key >= k::Kp0 && e.key <= k::Kp0 + 9) ? e.key : k::Num0 + (c - '0');
    }
    switch (c) {
    case ',': return k::Comma;
    // The keypad's equals and minus keep their codes, so they match the entries' keypad slot and
    // not the main-row key.
    case '=': return e.key == k::KpEqual ? e.key : k::Equal;
    case '-': return e.key == k::KpSubtract ? e.key : k::Minus;
    case '+': return k::KpAdd;  // the Plus key, on the keypad or where a layout writes +
    default: break;
    }
    // A letter position that writes some other character becomes Unknown, so it cannot fire a
    // letter shortcut; keys such as Tab keep their code.
    return k::letter('a') <= e.key && e.key <= k::letter('z') ? k::Unknown : e.key;
}

bool shortcut_matches(const Shortcut& s, const platform::InputEvent& e, KeyNameLookup key_name) {
    // Only key-down events with a known code can match.
    if (!e.is_key_down() || e.key == k::Unknown) return false;
    const int key = logical_key(e, key_name);
    if (key == k::Unknown || (key != s.keys[0] && key != s.keys[1])) return false;
    const bool ctrl_down = (e.mods & platform::mods::Control) != 0;
    // Ctrl must agree exactly: a Ctrl entry needs it, and an entry without Ctrl rejects it.
    if (ctrl_down != s.ctrl) return false;
    // Windows reports AltGr as Ctrl+Alt: such a press writes a character of
    // the layout (German @ and braces, Polish letters) and is never a shortcut.
    if (ctrl_down && (e.mods & platform::mods::Alt)) return false;
    // Extra Shift or Alt is not rejected when the entry names neither.
    if (s.shift && !(e.mods & platform::mods::Shift)) return false;
    if (s.alt && !(e.mods & platform::mods::Alt)) return false;
    return true;
}

bool take_shortcut(platform::InputEvents& input, const Shortcut& s, KeyNameLookup key_name) {
    bool hit = false;
    auto& ev = input.events;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        // Skipping taken events lets each press hit at most one entry.
        if (ev[i].taken || !shortcut_matches(s, ev[i], key_name)) continue;
        ev[i].taken = true;
        hit = true;
        // A press with Ctrl or Alt may still deliver a character right after it.
        if (i + 1 < ev.size() && ev[i + 1].kind == platform::InputKind::Text && !ev[i + 1].taken &&
            (ev[i + 1].mods & (platform::mods::Control | platform::mods::Alt)))
            ev[i + 1].taken = true;
    }
    return hit;
}

ShortcutScan scan_shortcuts(platform::InputEvents& input, const ShortcutGate& gate, KeyNameLookup key_name) {
    ShortcutScan scan;
    if (gate.palette_open) {
        // With the palette open only this entry is tested, so every other press is left for the
        // palette.
        scan.close_palette = take_shortcut(input, shortcut_table[0], key_name);
        return scan;
    }
    // A dialog, rename field or menu gets every press: nothing is taken.
    if (gate.settings_open || gate.rename_open || gate.confirm_open || gate.menu_open) return scan;
    for (const Shortcut& s : shortcut_table)
        if (take_shortcut(input, s, key_name)) scan.hits.push_back({s.action, s.argument});
    for (const Shortcut& s : go_to_tab_shortcuts)
        if (take_shortcut(input, s, key_name)) scan.hits.push_back({s.action, s.argument});
    return scan;
}

}  // namespace orvane
