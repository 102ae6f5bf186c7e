/*
 * Turns activity states, port numbers, process ids, git status codes and line counts into the
 * strings and palette colours the right panel draws. Apart from reading the current palette, each
 * function depends only on its arguments, so the drawing code can call them every frame. Git
 * status codes are trimmed of surrounding whitespace before the letter is chosen, but the staged
 * check reads the raw code, because there the first column's position matters.
 */
#include "ui/right_panel_texts.h"

namespace orvane::ui {

ClaudeStateLook claude_state_look(ActivityState activity) {
    const Palette& p = current_palette();
    switch (activity) {
        // NotRunning breaks out of the switch to the final return, and so does any value outside
        // the four named cases.
        case ActivityState::Working: return {"Working", kClaudeOrange, ClaudeIcon::Figure};
        case ActivityState::Waiting: return {"Waiting for your decision", p.danger, ClaudeIcon::Mark};
        case ActivityState::Idle: return {"Ready", scaled(kClaudeOrange, kClaudeReadyFade), ClaudeIcon::Mark};
        case ActivityState::NotRunning: break;
    }
    return {"Not running in this tab", p.muted, ClaudeIcon::None};
}

std::string_view update_button_caption(bool job_running) {
    return job_running ? "Updating Claude Code\u2026" : "Update Claude Code";
}

std::string port_label(std::uint16_t port) { return ":" + std::to_string(port); }
std::string localhost_url(std::uint16_t port) { return "http://localhost:" + std::to_string(port); }
std::string open_url_hover(std::uint16_t port) { return "Open " + localhost_url(port); }
std::string kill_pid_hover(std::uint32_t pid) { return "Kill PID " + std::to_string(pid); }

Rgba port_dot_color(const ListeningPort& port) {
    return port.is_claude ? kClaudeOrange : current_palette().success;
}

namespace {
// Strips the six ASCII whitespace characters from both ends; an all-whitespace status becomes
// empty and later falls through to "M".
std::string_view trim_spaces(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

StatusLetter status_letter(std::string_view status) {
    const Palette& p = current_palette();
    const std::string_view s = trim_spaces(status);
    if (s == "??") return {"U", p.success};
    if (s.find('D') != std::string_view::npos) return {"D", p.danger};
    if (s.find('A') != std::string_view::npos) return {"A", p.success};
    if (s.find('R') != std::string_view::npos) return {"R", p.accent};
    return {"M", p.warning};
}

bool is_staged(std::string_view status) {
    return !status.empty() && status.front() != ' ' && status.front() != '?';
}

std::string ahead_label(std::uint32_t ahead) { return "\u2191" + std::to_string(ahead); }
std::string behind_label(std::uint32_t behind) { return "\u2193" + std::to_string(behind); }
std::string added_label(std::uint32_t added) { return "+" + std::to_string(added); }
std::string removed_label(std::uint32_t removed) { return "\u2212" + std::to_string(removed); }

}  // namespace orvane::ui
