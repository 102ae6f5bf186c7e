// The frame update's Claude rules that live outside any one frame: the
// removal of a hook state that no Claude process backs, and the "needs you"
// and "finished" notices.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "watchers/claude/activity_state.h"
#include "watchers/claude/kill_all.h"

namespace orvane {

using NoticeClock = std::chrono::steady_clock;

// How long a hook state may go without a Claude process behind it.
inline constexpr std::chrono::seconds kOrphanAfter{5};

// Runs the orphan timer for one tab; true when the tab's hook state file is
// to be deleted now (more than 5 s with a hook state and no Claude process
// behind it). Clears the timer in every other case.
bool orphan_rule(std::optional<NoticeClock::time_point>& hook_state_since, bool hook_state_known,
                 bool in_claude_set, NoticeClock::time_point now);

enum class ClaudeNotice { None, NeedsYou, Finished };

// The notice for one tab's change of activity; `watched` is the active tab
// of a focused window. Updates needs_you_seen.
ClaudeNotice next_notice(ActivityState previous, ActivityState activity, bool watched, bool& needs_you_seen);

// "✳ Claude needs you in “{}”" or "✳ Claude finished in “{}”".
std::string notice_text(ClaudeNotice notice, const std::string& tab_name);

// The toast once every Claude has been stopped.
std::string kill_all_toast(const KillAllReport& report);

}  // namespace orvane
