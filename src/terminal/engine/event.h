#pragma once
// Events the engine raises while it processes output. The tab supplies the
// listener; it is called on the thread that feeds the engine, under the
// engine's lock.

#include <cstdint>
#include <string>

namespace orvane::term {

enum class EventKind : uint8_t {
    PtyWrite,             // text: bytes to write back to the shell (query replies)
    Bell,                 // BEL
    Title,                // text: window title set by OSC 0/2 or popped from the title stack
    ResetTitle,           // the title went back to the default (RIS)
    MouseCursorDirty,     // a mouse mode changed, the mouse cursor shape may change
    ClipboardStore,       // OSC 52 store: clipboard, text (decoded UTF-8)
    ClipboardLoad,        // OSC 52 query: clipboard, terminator
    ColorRequest,         // OSC 4/10/11/12 query: index (0..268), terminator
    TextAreaSizeRequest,  // CSI 14 t: text area size in pixels requested
    CursorBlinkingChange, // cursor blinking turned on or off (DECSCUSR, mode 12)
    Wakeup,               // a chunk of output was applied: repaint
    Exit,                 // raised by the session layer, never by the engine itself
    ChildExit,            // raised by the session layer: exit_code
};

// Which clipboard an OSC 52 sequence names: 'c' clipboard, 'p'/'s' selection.
enum class ClipboardType : uint8_t { Clipboard, Selection };

struct Event {
    EventKind kind{};
    std::string text;             // PtyWrite, Title, ClipboardStore
    std::string terminator;       // ClipboardLoad, ColorRequest: "\x07" or "\x1b\\"
    uint16_t index = 0;           // ColorRequest
    ClipboardType clipboard = ClipboardType::Clipboard;
    int exit_code = 0;            // ChildExit
};

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void send_event(const Event& event) = 0;
};

// Reply texts a listener may build to answer a query event.
std::string format_color_reply(uint16_t index, uint8_t r, uint8_t g, uint8_t b, const std::string& terminator);
std::string format_text_area_size_reply(uint32_t width_px, uint32_t height_px);

}  // namespace orvane::term
