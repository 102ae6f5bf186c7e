// The keyboard step of the terminal view: the frame's key, text and
// clipboard events, in order, become byte buffers for the shell.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/input_events.h"
#include "terminal/view/clipboard.h"

namespace orvane::view {

struct KeyboardContext {
    bool application_cursor = false;
    bool application_keypad = false;  // DECKPAM
    bool bracketed_paste = false;
    bool claude_running = false;           // Claude runs in the tab (working, waiting or idle)
    std::function<bool()> copy_selection;  // true when text went to the clipboard
    Clipboard* clipboard = nullptr;        // nullptr: no clipboard
    // What the key writes in the current keyboard layout (the window
    // system's key name), nullptr when it writes nothing; empty: keys are
    // taken by their position alone.
    std::function<const char*(int key, int scancode)> key_name;
};

// The key as the layout names it, for the Ctrl rules: a key that writes one
// ASCII letter is that letter's key, one that writes a backslash or a
// bracket is that key, one that writes any other ASCII character is none of
// these; the keypad's keys stay the keypad's; a key that writes nothing, or a character beyond ASCII (a
// non-Latin layout), is taken by its position. So Ctrl+C is Ctrl+C on
// Dvorak or AZERTY as well as on a US keyboard.
int layout_key(const platform::InputEvent& e, const KeyboardContext& ctx);

// Takes every untaken key press or repeat and text event and returns the
// buffers to write, one per event that produced bytes (a paste gives one
// per piece, paste_pieces):
//   Ctrl+C          copy the selection, or 03 when nothing was copied
//   Ctrl+X          18
//   Ctrl+V          the clipboard's text as a paste; with only an image on
//                   the clipboard, ESC v when Claude runs
//   Ctrl+Shift+C    copy the selection, nothing sent
//   Ctrl+Shift+V    the clipboard's text as a paste
//   other keys      key_bytes
//   text            its UTF-8 bytes (not while Ctrl alone is held: those
//                   keys speak through their key events; with Ctrl and Alt,
//                   AltGr on Windows, the character is typed and the press
//                   that delivered it sends nothing)
std::vector<std::string> keyboard_bytes(platform::InputEvents& input, const KeyboardContext& ctx);

}  // namespace orvane::view
