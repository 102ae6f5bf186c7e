// The bytes a key press sends to the shell. Keys are the window system's key
// codes (GLFW's values, US positions); modifiers are GLFW's bits.
#pragma once
#include <string>

namespace orvane::view {

// m = 1 + (1 if Shift) + (2 if Alt) + (4 if Ctrl).
int modifier_code(int mods);

// The bytes of one key press or repeat: cursor and editing keys with the
// modifier code, function keys, Escape, Tab, Backspace, Enter, Ctrl+Space,
// and Ctrl+letter control codes; the keypad's keys with NumLock off (the
// NumLock bit in mods) as the main block's. Empty for keys whose text comes as a text
// event, and for keys that send nothing. The copy and paste combinations
// (Ctrl+Shift+C, Ctrl+Shift+V) are the caller's. In application keypad mode
// (DECKPAM) with NumLock off the keypad's Enter, *, +, - and / send ESC O
// and their letter (M j k m o), as xterm does, with the modifier code
// between them when a modifier is held.
std::string key_bytes(int key, int mods, bool application_cursor, bool application_keypad = false);

// Whether the key press sends an application keypad sequence, in place of
// the character the system also delivers for it.
bool application_keypad_key(int key, int mods, bool application_keypad);

}  // namespace orvane::view
