// One frame's input, in the order it arrived. The window's input callbacks
// append to it between two frames, so a key pressed and released before the
// next frame still shows up as a press. Whoever acts on an event (a shortcut,
// the terminal view, a widget) marks it taken so that nobody else acts on it.
//
// Key codes are GLFW's key code values (layout-independent, US positions);
// `keys` below names the ones the program uses. No toolkit header is needed
// to read this type.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::platform {

namespace keys {
inline constexpr int Unknown = -1;
inline constexpr int Space = 32, Apostrophe = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47;
inline constexpr int Num0 = 48, Num9 = 57;  // '0'..'9' are 48..57
inline constexpr int Semicolon = 59, Equal = 61;
inline constexpr int A = 65, Z = 90;  // 'A'..'Z' are 65..90
inline constexpr int LeftBracket = 91, Backslash = 92, RightBracket = 93, GraveAccent = 96;
inline constexpr int Escape = 256, Enter = 257, Tab = 258, Backspace = 259, Insert = 260, Delete = 261;
inline constexpr int Right = 262, Left = 263, Down = 264, Up = 265;
inline constexpr int PageUp = 266, PageDown = 267, Home = 268, End = 269;
inline constexpr int F1 = 290, F12 = 301, F25 = 314;  // F1..F25 are 290..314
inline constexpr int Kp0 = 320, Kp9 = 329, KpDecimal = 330, KpDivide = 331, KpMultiply = 332;
inline constexpr int KpSubtract = 333, KpAdd = 334, KpEnter = 335, KpEqual = 336;
inline constexpr int LeftShift = 340, LeftControl = 341, LeftAlt = 342, LeftSuper = 343;
inline constexpr int RightShift = 344, RightControl = 345, RightAlt = 346, RightSuper = 347, Menu = 348;
// A letter's key code: letter('t') == keys::A + 19.
constexpr int letter(char c) { return (c >= 'a' && c <= 'z') ? A + (c - 'a') : (c >= 'A' && c <= 'Z') ? A + (c - 'A') : Unknown; }
}  // namespace keys

// Modifier bits, GLFW's values.
namespace mods {
inline constexpr int Shift = 0x01, Control = 0x02, Alt = 0x04, Super = 0x08;
inline constexpr int CapsLock = 0x10, NumLock = 0x20;
// The bits that make a different shortcut (lock keys do not).
inline constexpr int Chord = Shift | Control | Alt | Super;
}  // namespace mods

enum class KeyAction : std::uint8_t { Release = 0, Press = 1, Repeat = 2 };  // GLFW's values

enum class InputKind : std::uint8_t {
    Key,          // key, scancode, action, mods
    Text,         // codepoint, mods
    MouseButton,  // button, action (Press or Release), mods, x, y
    Wheel,        // wheel_x, wheel_y (lines; positive y scrolls up), x, y, mods
    Drop,         // paths, x, y
    Focus,        // focused
};

struct InputEvent {
    InputKind kind = InputKind::Key;
    int key = keys::Unknown;
    int scancode = 0;
    KeyAction action = KeyAction::Press;
    int mods = 0;
    char32_t codepoint = 0;
    int button = 0;                   // 0 left, 1 right, 2 middle (GLFW's values)
    double x = 0, y = 0;              // pointer position in window points
    double wheel_x = 0, wheel_y = 0;
    std::vector<std::string> paths;   // dropped files, UTF-8
    bool focused = false;
    bool taken = false;

    bool is_key_down() const { return kind == InputKind::Key && action != KeyAction::Release; }
    // The modifiers that tell shortcuts apart (lock keys dropped).
    int chord_mods() const { return mods & mods::Chord; }
};

struct InputEvents {
    std::vector<InputEvent> events;

    bool empty() const { return events.empty(); }
    void clear() { events.clear(); }

    // A press or repeat of `key` not yet taken, with exactly these chord
    // modifiers; nullptr when there is none.
    InputEvent* find_key_down(int key, int chord_mods);
    // Takes the first such event; whether there was one.
    bool take_key_down(int key, int chord_mods);
    // Whether `key` went down this frame with any modifiers, taken or not.
    bool any_key_down(int key) const;
    // Key presses, repeats and characters that nothing has taken yet.
    std::size_t untaken_typing() const;

    // Filling, used by the window's callbacks (and by tests).
    void push_key(int key, int scancode, KeyAction action, int mods);
    void push_text(char32_t codepoint, int mods);
    void push_mouse_button(int button, KeyAction action, int mods, double x, double y);
    void push_wheel(double dx, double dy, double x, double y, int mods = 0);
    void push_drop(std::vector<std::string> paths, double x, double y);
    void push_focus(bool focused);
};

}  // namespace orvane::platform
