/*
 * Implements the per-tab Claude rules the frame update runs. orvane::orphan_rule keeps its timer
 * in state the caller owns across frames. next_notice turns each change of activity into at most
 * one notice, whose words notice_text builds, and kill_all_toast sums up a finished kill-all
 * report.
 */
#include "watchers/claude/claude_notices.h"

namespace orvane {

bool orphan_rule(std::optional<NoticeClock::time_point>& hook_state_since, bool hook_state_known,
                 bool in_claude_set, NoticeClock::time_point now) {
    using namespace std::chrono_literals;
    if (!hook_state_known || in_claude_set) {
        hook_state_since.reset();
        return false;
    }
    // The timer starts on the first frame that has a hook state but no process. If that frame is
    // at t=0, the rule fires on the first frame after t=5 s, because the test is strictly greater,
    // and then resets.
    if (!hook_state_since) hook_state_since = now;
    if (now - *hook_state_since > kOrphanAfter) {
        hook_state_since.reset();
        return true;
    }
    return false;
}

ClaudeNotice next_notice(ActivityState previous, ActivityState activity, bool watched, bool& needs_you_seen) {
    if (activity == ActivityState::Waiting) {
        if (watched) {
            needs_you_seen = true;
            return ClaudeNotice::None;
        }
        // An unwatched tab announces itself only on the change from Working to Waiting, and
        // needs_you_seen is left as it was.
        return previous == ActivityState::Working ? ClaudeNotice::NeedsYou : ClaudeNotice::None;
    }
    // Any state other than Waiting clears the seen flag, so a later wait counts as a new one.
    needs_you_seen = false;
    if (activity == ActivityState::Idle && !watched && previous == ActivityState::Working) return ClaudeNotice::Finished;
    return ClaudeNotice::None;
}

std::string notice_text(ClaudeNotice notice, const std::string& tab_name) {
    const char* words = notice == ClaudeNotice::NeedsYou ? "\u2733 Claude needs you in" : "\u2733 Claude finished in";
    return std::string(words) + " \u201c" + tab_name + "\u201d";
}

std::string kill_all_toast(const KillAllReport& report) {
    std::string text = "\u2733 Killed " + std::to_string(report.killed()) + " Claude process(es)";
    // A process that outlived the wait was not killed and is not counted so.
    if (report.survived > 0) text += " \u00b7 " + std::to_string(report.survived) + " still running";
    return text + " \u00b7 running `claude update`";
}

}  // namespace orvane
