// The two modal dialogs in front of steps that would kill running Claude
// sessions: closing a tab or the window, and updating Claude Code. They only
// write the user's choice into a ConfirmChoice cell; the host acts on it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input_events.h"

namespace orvane::ui {

enum class ConfirmChoice : std::uint8_t { Cancel = 0, Confirm = 1, Undecided = 2 };

// A dialog the host dismissed (a click on the dimmed backdrop) while the
// cell was still undecided counts as Cancel.
ConfirmChoice settle_choice(ConfirmChoice cell, bool dismissed);

// The messages, built by the host from the current tabs.
std::string close_window_message(std::size_t running_tabs);
std::string close_tab_message(std::string_view tab_name);
std::string claude_update_message(std::size_t running_tabs);

void close_confirm_body(std::string_view message, ConfirmChoice& cell, const platform::InputEvents& input);
void claude_update_body(std::size_t running_tabs, ConfirmChoice& cell, const platform::InputEvents& input);
// Cancel, then the action at the right end of a body this wide; both
// buttons have one width.
void close_confirm_buttons(ConfirmChoice& cell, float body_width);
void claude_update_buttons(ConfirmChoice& cell, float body_width);

// Each shows its body in a centred modal over a dimmed backdrop; returns
// whether the modal asked to be dismissed this frame (a click beside it).
bool close_confirm_modal(std::string_view message, ConfirmChoice& cell, const platform::InputEvents& input);
bool claude_update_modal(std::size_t running_tabs, ConfirmChoice& cell, const platform::InputEvents& input);

}  // namespace orvane::ui
