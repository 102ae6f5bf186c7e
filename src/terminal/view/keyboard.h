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
    bool bracketed_paste = false;
    bool claude_running = false;           // Claude runs in the tab (working, waiting or idle)
    std::function<bool()> copy_selection;  // true when text went to the clipboard
    Clipboard* clipboard = nullptr;        // nullptr: no clipboard
};

// Takes every untaken key press or repeat and text event and returns the
// buffers to write, one per event that produced bytes:
//   Ctrl+C          copy the selection, or 03 when nothing was copied
//   Ctrl+X          18
//   Ctrl+V          the clipboard's text as a paste; with only an image on
//                   the clipboard, ESC v when Claude runs
//   Ctrl+Shift+C    copy the selection, nothing sent
//   Ctrl+Shift+V    the clipboard's text as a paste
//   other keys      key_bytes
//   text            its UTF-8 bytes (not while Ctrl is held: those keys
//                   speak through their key events)
std::vector<std::string> keyboard_bytes(platform::InputEvents& input, const KeyboardContext& ctx);

}  // namespace orvane::view
