/*
 * InputEvents holds input events in the order they were pushed. The push_* methods append them. A
 * handler claims a key press by marking it taken, so later find_key_down and take_key_down calls
 * skip it. untaken_typing counts key presses and text that no handler has claimed.
 */
#include "platform/input_events.h"

namespace orvane::platform {

// Returns the first untaken key-down whose key matches and whose chord_mods() equals the argument
// exactly, or null when none does.
InputEvent* InputEvents::find_key_down(int key, int chord_mods) {
    for (auto& e : events)
        if (!e.taken && e.is_key_down() && e.key == key && e.chord_mods() == chord_mods) return &e;
    return nullptr;
}

// Marks that event taken, so each key-down is taken at most once; false when none matched.
bool InputEvents::take_key_down(int key, int chord_mods) {
    InputEvent* e = find_key_down(key, chord_mods);
    if (!e) return false;
    e->taken = true;
    return true;
}

// Ignores taken, so it tells whether the key went down at all, even when a handler already claimed
// it.
bool InputEvents::any_key_down(int key) const {
    for (const auto& e : events)
        if (e.is_key_down() && e.key == key) return true;
    return false;
}

// Taken events and events other than key-downs and text are left out of the count.
std::size_t InputEvents::untaken_typing() const {
    std::size_t n = 0;
    for (const auto& e : events)
        if (!e.taken && (e.is_key_down() || e.kind == InputKind::Text)) ++n;
    return n;
}

void InputEvents::push_key(int key, int scancode, KeyAction action, int mods) {
    // Fields left out of the designated initializer keep their default values.
    events.push_back({.kind = InputKind::Key, .key = key, .scancode = scancode, .action = action, .mods = mods});
}

void InputEvents::push_text(char32_t codepoint, int mods) {
    events.push_back({.kind = InputKind::Text, .mods = mods, .codepoint = codepoint});
}

void InputEvents::push_mouse_button(int button, KeyAction action, int mods, double x, double y) {
    events.push_back(
        {.kind = InputKind::MouseButton, .action = action, .mods = mods, .button = button, .x = x, .y = y});
}

void InputEvents::push_wheel(double dx, double dy, double x, double y, int mods) {
    events.push_back({.kind = InputKind::Wheel, .mods = mods, .x = x, .y = y, .wheel_x = dx, .wheel_y = dy});
}

void InputEvents::push_drop(std::vector<std::string> paths, double x, double y) {
    events.push_back({.kind = InputKind::Drop, .x = x, .y = y, .paths = std::move(paths)});
}

void InputEvents::push_focus(bool focused) { events.push_back({.kind = InputKind::Focus, .focused = focused}); }

}  // namespace orvane::platform
