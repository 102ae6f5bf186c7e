#include "platform/input_events.h"

namespace orvane::platform {

InputEvent* InputEvents::find_key_down(int key, int chord_mods) {
    for (auto& e : events)
        if (!e.taken && e.is_key_down() && e.key == key && e.chord_mods() == chord_mods) return &e;
    return nullptr;
}

bool InputEvents::take_key_down(int key, int chord_mods) {
    InputEvent* e = find_key_down(key, chord_mods);
    if (!e) return false;
    e->taken = true;
    return true;
}

bool InputEvents::any_key_down(int key) const {
    for (const auto& e : events)
        if (e.is_key_down() && e.key == key) return true;
    return false;
}

void InputEvents::push_key(int key, int scancode, KeyAction action, int mods) {
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = key;
    e.scancode = scancode;
    e.action = action;
    e.mods = mods;
    events.push_back(std::move(e));
}

void InputEvents::push_text(char32_t codepoint, int mods) {
    InputEvent e;
    e.kind = InputKind::Text;
    e.codepoint = codepoint;
    e.mods = mods;
    events.push_back(std::move(e));
}

void InputEvents::push_mouse_button(int button, KeyAction action, int mods, double x, double y) {
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = button;
    e.action = action;
    e.mods = mods;
    e.x = x;
    e.y = y;
    events.push_back(std::move(e));
}

void InputEvents::push_wheel(double dx, double dy, double x, double y) {
    InputEvent e;
    e.kind = InputKind::Wheel;
    e.wheel_x = dx;
    e.wheel_y = dy;
    e.x = x;
    e.y = y;
    events.push_back(std::move(e));
}

void InputEvents::push_drop(std::vector<std::string> paths, double x, double y) {
    InputEvent e;
    e.kind = InputKind::Drop;
    e.paths = std::move(paths);
    e.x = x;
    e.y = y;
    events.push_back(std::move(e));
}

void InputEvents::push_focus(bool focused) {
    InputEvent e;
    e.kind = InputKind::Focus;
    e.focused = focused;
    events.push_back(std::move(e));
}

}  // namespace orvane::platform
