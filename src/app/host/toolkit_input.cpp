#include "app/host/toolkit_input.h"

#include <imgui.h>

#include <unordered_set>

#include "terminal/fonts/interface_text.h"

namespace orvane {
namespace {

namespace keys = platform::keys;
namespace mods = platform::mods;

// The characters the window system hands a text field: not those typed with
// Ctrl or Alt alone (shortcuts and Alt+letter), but those typed with both,
// which is AltGr on Windows.
bool field_char(int m) {
    const bool ctrl = m & mods::Control, alt = m & mods::Alt;
    return ctrl == alt;
}

// Editing, navigation and function keys (GLFW codes 256 to 319): keys that
// write no character.
bool editing_key(int key) { return key >= keys::Escape && key < keys::Kp0; }

}  // namespace

void ToolkitInputFeed::add(const platform::InputEvents& input) {
    for (auto& q : queue_) q.this_frame = false;
    for (std::size_t i = 0; i < input.events.size(); ++i) {
        const platform::InputEvent& e = input.events[i];
        ToolkitInput::Item item;
        if (e.kind == platform::InputKind::Key) {
            if (e.action == platform::KeyAction::Repeat || e.key < 0) continue;
            item.key = e.key;
            item.down = e.action == platform::KeyAction::Press;
        } else if (e.kind == platform::InputKind::Text) {
            if (!field_char(e.mods)) continue;
            item.is_char = true;
            item.codepoint = e.codepoint;
        } else {
            continue;
        }
        queue_.push_back({item, e.taken, i, true});
    }
}

ToolkitInput ToolkitInputFeed::take() {
    ToolkitInput out;
    std::unordered_set<int> changed;
    // A text field reads a frame's characters before its keys: a character
    // typed after an editing key (BackSpace, Left) waits for the next frame.
    bool edited = false;
    while (!queue_.empty()) {
        const Queued& q = queue_.front();
        if (q.taken) {  // a shortcut or the terminal had it
            queue_.pop_front();
            continue;
        }
        if (q.item.is_char && edited) break;
        if (!q.item.is_char && !changed.insert(q.item.key).second) break;
        if (!q.item.is_char && q.item.down && editing_key(q.item.key)) edited = true;
        out.items.push_back(q.item);
        queue_.pop_front();
    }
    return out;
}

void ToolkitInputFeed::note_taken(const platform::InputEvents& input) {
    for (auto& q : queue_)
        if (q.this_frame && q.event < input.events.size() && input.events[q.event].taken) q.taken = true;
    std::erase_if(queue_, [](const Queued& q) { return q.taken; });
}

void hand_to_toolkit(ImGuiIO& io, const ToolkitInput& input) {
    fonts::drop_typed_wide_chars();
    for (const auto& item : input.items) {
        if (item.is_char) {
            if (item.codepoint > 0xFFFF) fonts::type_wide_char(item.codepoint);
            else if (auto c = fonts::toolkit_char(item.codepoint)) io.AddInputCharacter(*c);
        } else if (item.key < IM_ARRAYSIZE(io.KeysDown)) {
            io.KeysDown[item.key] = item.down;
        }
    }
    io.KeyCtrl = io.KeysDown[keys::LeftControl] || io.KeysDown[keys::RightControl];
    io.KeyShift = io.KeysDown[keys::LeftShift] || io.KeysDown[keys::RightShift];
    io.KeyAlt = io.KeysDown[keys::LeftAlt] || io.KeysDown[keys::RightAlt];
#ifdef _WIN32
    io.KeySuper = false;
#else
    io.KeySuper = io.KeysDown[keys::LeftSuper] || io.KeysDown[keys::RightSuper];
#endif
}

}  // namespace orvane
