// The texts and colours of the right panel's rows, as pure functions of the
// values they show, so the drawing code only lays them out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "config/theme.h"
#include "watchers/claude/activity.h"
#include "watchers/ports/listening_port.h"

namespace orvane::ui {

// What the box before the Claude state text holds.
enum class ClaudeIcon { Figure, Mark, None };

struct ClaudeStateLook {
    std::string_view text;
    Rgba color;
    ClaudeIcon icon;
};
// The state text, its colour and the icon box of the CLAUDE section.
ClaudeStateLook claude_state_look(ActivityState activity);

// "Update Claude Code", or "Updating Claude Code…" while the job runs; the
// button draws its refresh icon before it.
std::string_view update_button_caption(bool job_running);

// ":{port}", "http://localhost:{port}", "Open http://localhost:{port}".
std::string port_label(std::uint16_t port);
std::string localhost_url(std::uint16_t port);
std::string open_url_hover(std::uint16_t port);
// "Kill PID {pid}", naming the listening process.
std::string kill_pid_hover(std::uint32_t pid);
// Claude orange for a port under a Claude process, else the palette's success.
Rgba port_dot_color(const ListeningPort& port);

// The status letter of a changed file and its colour: "U" for untracked,
// then the first of D, A, R that the status holds, else "M".
struct StatusLetter {
    std::string_view letter;
    Rgba color;
};
StatusLetter status_letter(std::string_view status);
// Staged: the index column (the first character) is neither a space nor "?".
bool is_staged(std::string_view status);

// The header row's labels after the branch: "↑{ahead}", "↓{behind}",
// "+{added}" and "−{removed}" (with a true minus sign).
std::string ahead_label(std::uint32_t ahead);
std::string behind_label(std::uint32_t behind);
std::string added_label(std::uint32_t added);
std::string removed_label(std::uint32_t removed);

}  // namespace orvane::ui
