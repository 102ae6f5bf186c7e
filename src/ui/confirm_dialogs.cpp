/*
 * Draws the two confirmation modals shown before running Claude sessions are killed, and builds
 * their message texts. Each frame the host calls a *_modal function. It opens and centres the
 * popup and runs a body that draws a heading, the wrapped message, Cancel and the action button,
 * then the Escape check, all writing the same ConfirmChoice cell. The modal returns whether a left
 * click landed outside its window, and settle_choice turns that into Cancel only while the cell is
 * still Undecided.
 */
#include "ui/confirm_dialogs.h"

#include <algorithm>
#include <functional>

#include <imgui.h>

#include "config/theme.h"
#include "platform/desktop_words.h"
#include "ui/widgets.h"

namespace orvane::ui {
namespace {

void heading(const char* text) { strong_label(text, kClaudeOrange); }

void wrapped(std::string_view text, float width) {
    // The wrap position is absolute, so adding the cursor's x makes the text wrap `width` past
    // wherever the label starts.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    label(text);
    ImGui::PopTextWrapPos();
}

bool danger_button(const char* label, float width) {
    ImGui::PushStyleColor(ImGuiCol_Text, im(current_palette().danger));
    const bool clicked = ImGui::Button(label, ImVec2(width, 0));
    ImGui::PopStyleColor();
    return clicked;
}

// Cancel and the dialog's action, one width, at the right end of the body;
// the action, the dialog's default, stands rightmost.
void dialog_buttons(float body_width, const char* action, ConfirmChoice& cell) {
    const ImGuiStyle& st = ImGui::GetStyle();
    // Both buttons share the widest caption's width, at least 80, plus padding on each side:
    // captions 50 and 90 with padding 4 give 98.
    const float w = std::max({ImGui::CalcTextSize("Cancel").x, ImGui::CalcTextSize(action).x, 80.0f}) +
                    2 * st.FramePadding.x;
    // With body 380, w 98 and spacing 8 the pair starts 176 in and ends flush at 380; a negative
    // indent is clamped to 0, so a pair wider than the body starts at the left edge.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, body_width - (2 * w + st.ItemSpacing.x)));
    if (ImGui::Button("Cancel", ImVec2(w, 0))) cell = ConfirmChoice::Cancel;
    ImGui::SameLine();
    if (danger_button(action, w)) cell = ConfirmChoice::Confirm;
}

// Escape, with any modifiers, cancels; it comes after the buttons and so
// wins over a click in the same frame.
void escape_cancels(ConfirmChoice& cell, const platform::InputEvents& input) {
    if (key_pressed(input, platform::keys::Escape)) cell = ConfirmChoice::Cancel;
}

bool modal(const char* id, const std::function<void()>& body) {
    // The popup is opened only on the first frame it is missing, and later frames reuse it.
    if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of (0.5, 0.5) puts the window's centre on the viewport's centre, reapplied every
    // frame.
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Centred, so the room above it is what it leaves below.
    keep_next_window_inside(12, 12);
    bool dismissed = false;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::BeginPopupModal(id, nullptr, flags)) {
        body();
        const ImVec2 a = ImGui::GetWindowPos();
        const ImVec2 b(a.x + ImGui::GetWindowSize().x, a.y + ImGui::GetWindowSize().y);
        // The rectangle is the popup's own window, so a click on the dimmed backdrop only raises
        // the flag here; the cell is left to settle_choice.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsMouseHoveringRect(a, b, false)) dismissed = true;
        ImGui::EndPopup();
    }
    return dismissed;
}

}  // namespace

ConfirmChoice settle_choice(ConfirmChoice cell, bool dismissed) {
    // A choice made in the same frame as the outside click stands, so only an Undecided cell
    // becomes Cancel.
    return dismissed && cell == ConfirmChoice::Undecided ? ConfirmChoice::Cancel : cell;
}

std::string close_window_message(std::size_t n) {
    return "Claude is running in " + std::to_string(n) + " tab(s). Closing orvane will kill them.";
}

std::string close_tab_message(std::string_view name) {
    return "Claude is running in \u201c" + std::string(name) + "\u201d. Closing the tab will kill it.";
}

std::string claude_update_message(std::size_t n) {
    return "Every running Claude Code session on " + std::string(platform::desktop_words().this_computer) +
           " will be killed (" + std::to_string(n) +
           " in orvane tabs, plus any in other terminals), then `claude update` runs in a new tab.";
}

void close_confirm_buttons(ConfirmChoice& cell, float body_width) { dialog_buttons(body_width, "Close anyway", cell); }

void claude_update_buttons(ConfirmChoice& cell, float body_width) {
    dialog_buttons(body_width, "Kill all & update", cell);
}

void close_confirm_body(std::string_view message, ConfirmChoice& cell, const platform::InputEvents& input) {
    // This zero-height item makes the auto-resized window at least 380 wide, the same width the
    // message wraps at and the buttons align to.
    ImGui::Dummy(ImVec2(380, 0));
    heading("\u2733 Close with Claude running?");
    ImGui::Dummy(ImVec2(0, 6));
    wrapped(message, 380);
    ImGui::Dummy(ImVec2(0, 10));
    close_confirm_buttons(cell, 380);
    escape_cancels(cell, input);
}

void claude_update_body(std::size_t n, ConfirmChoice& cell, const platform::InputEvents& input) {
    ImGui::Dummy(ImVec2(400, 0));
    heading("\u2733 Update Claude Code?");
    ImGui::Dummy(ImVec2(0, 6));
    wrapped(claude_update_message(n), 400);
    ImGui::Dummy(ImVec2(0, 10));
    claude_update_buttons(cell, 400);
    escape_cancels(cell, input);
}

bool close_confirm_modal(std::string_view message, ConfirmChoice& cell, const platform::InputEvents& input) {
    // The lambda captures by reference and runs inside modal before it returns, so the references
    // stay valid.
    return modal("##close-confirm", [&] { close_confirm_body(message, cell, input); });
}

bool claude_update_modal(std::size_t n, ConfirmChoice& cell, const platform::InputEvents& input) {
    return modal("##claude-update-confirm", [&] { claude_update_body(n, cell, input); });
}

}  // namespace orvane::ui
