#include "terminal/view/keyboard.h"

#include "terminal/view/keys.h"
#include "terminal/view/paste.h"
#include "terminal/view/utf8_out.h"

namespace orvane::view {
namespace {

namespace keys = platform::keys;
namespace mods = platform::mods;

bool ctrl_and_alt(int m) { return (m & mods::Control) && (m & mods::Alt); }

// A paste goes out as its pieces, each its own buffer.
void paste_text(std::string_view text, const KeyboardContext& ctx, std::vector<std::string>& out) {
    paste_pieces(text, ctx.bracketed_paste, [&](std::string piece) { out.push_back(std::move(piece)); });
}

// The bytes of one key press or repeat; a paste's pieces go to out.
std::string key_event_bytes(const platform::InputEvent& e, const KeyboardContext& ctx, std::vector<std::string>& out) {
    const int m = e.mods;
    const bool ctrl = m & mods::Control, shift = m & mods::Shift;
    const int key = ctrl ? layout_key(e, ctx) : e.key;
    if (ctrl && shift && key == keys::letter('c')) {
        if (ctx.copy_selection) ctx.copy_selection();
        return {};
    }
    if (ctrl && shift && key == keys::letter('v')) {
        if (!ctx.clipboard) return {};
        if (auto text = ctx.clipboard->text()) paste_text(*text, ctx, out);
        return {};
    }
    if (ctrl && !shift && key == keys::letter('c')) {  // the copy command
        if (ctx.copy_selection && ctx.copy_selection()) return {};
        return "\x03";
    }
    if (ctrl && !shift && key == keys::letter('x')) return "\x18";  // cut: nothing is copied
    if (ctrl && !shift && key == keys::letter('v')) {  // the paste command
        if (!ctx.clipboard) return {};
        if (auto text = ctx.clipboard->text(); text && !text->empty()) {
            paste_text(*text, ctx, out);
            return {};
        }
        // Alt+V makes Claude Code read the image from the clipboard itself.
        if (ctx.claude_running && ctx.clipboard->has_image()) return "\x1bv";
        return {};
    }
    return key_bytes(key, m, ctx.application_cursor, ctx.application_keypad);
}

}  // namespace

int layout_key(const platform::InputEvent& e, const KeyboardContext& ctx) {
    // The keypad keeps its keys whatever they write: with NumLock off they
    // are its navigation keys, with it on they write digits as text.
    if (e.key >= keys::Kp0 && e.key <= keys::KpEqual) return e.key;
    const char* name = ctx.key_name ? ctx.key_name(e.key, e.scancode) : nullptr;
    if (!name || !name[0] || name[1]) return e.key;  // nothing, or more than one byte
    const char c = name[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return keys::letter(c);
    switch (c) {
        case '\\': return keys::Backslash;
        case '[': return keys::LeftBracket;
        case ']': return keys::RightBracket;
        default: break;
    }
    return (c > 0x20 && c < 0x7f) ? keys::Unknown : e.key;
}

std::vector<std::string> keyboard_bytes(platform::InputEvents& input, const KeyboardContext& ctx) {
    std::vector<std::string> out;
    auto& events = input.events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto& e = events[i];
        if (e.taken) continue;
        std::string bytes;
        if (e.kind == platform::InputKind::Key) {
            if (e.action == platform::KeyAction::Release) continue;
            // Windows reports AltGr as Ctrl+Alt: a press that the system
            // follows with a character wrote that character, which is typed.
            const bool writes_text = ctrl_and_alt(e.mods) && i + 1 < events.size() &&
                                     events[i + 1].kind == platform::InputKind::Text && !events[i + 1].taken;
            if (!writes_text) bytes = key_event_bytes(e, ctx, out);
            // The keypad's operators also come as characters; in application
            // keypad mode their sequence stands in for the character.
            if (application_keypad_key(e.key, e.mods, ctx.application_keypad) && i + 1 < events.size() &&
                events[i + 1].kind == platform::InputKind::Text)
                events[i + 1].taken = true;
        } else if (e.kind == platform::InputKind::Text) {
            if ((e.mods & mods::Control) && !ctrl_and_alt(e.mods)) {
                e.taken = true;
                continue;
            }
            append_utf8(bytes, e.codepoint);
        } else {
            continue;
        }
        e.taken = true;
        if (!bytes.empty()) out.push_back(std::move(bytes));
    }
    return out;
}

}  // namespace orvane::view
