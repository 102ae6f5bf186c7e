/*
 * Adapts the toolkit's clipboard to the Clipboard interface for the terminal view, and passes
 * image detection to the platform layer.
 */
#include "terminal/view/clipboard.h"

#include <imgui.h>

#include "platform/clipboard_image.h"

namespace orvane::view {
namespace {

class SystemClipboard : public Clipboard {
public:
    std::optional<std::string> text() override {
        // The toolkit's clipboard calls need a current context; without one, text reads as absent
        // and set_text does nothing.
        if (!ImGui::GetCurrentContext()) return std::nullopt;
        const char* t = ImGui::GetClipboardText();
        if (!t) return std::nullopt;
        return std::string(t);
    }
    void set_text(const std::string& text) override {
        if (ImGui::GetCurrentContext()) ImGui::SetClipboardText(text.c_str());
    }
    bool has_image() override { return platform::clipboard_offers_image(); }
};

}  // namespace

Clipboard& system_clipboard() {
    static SystemClipboard c;
    return c;
}

}  // namespace orvane::view
