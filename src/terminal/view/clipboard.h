// The system clipboard as the terminal view uses it: text to read and
// write, and whether it offers an image (for Claude Code's image paste).
#pragma once
#include <optional>
#include <string>

namespace orvane::view {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Absent when the clipboard holds no text or cannot be read.
    virtual std::optional<std::string> text() = 0;
    virtual void set_text(const std::string& text) = 0;
    virtual bool has_image() = 0;
};

// The toolkit's clipboard (the window system's) for text, the X11 targets
// for images.
Clipboard& system_clipboard();

}  // namespace orvane::view
