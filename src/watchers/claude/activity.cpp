#include "watchers/claude/activity.h"

#include "text/unicode.h"

namespace orvane {

std::uint8_t parse_hook_state(std::string_view content) {
    auto t = text::trim_unicode_space(content);
    if (t == "working") return 0;
    if (t == "waiting") return 1;
    if (t == "idle") return 2;
    return 3;
}

ActivityState decide_activity(std::optional<std::uint8_t> hook_state, bool in_claude_set,
                              std::chrono::nanoseconds output_age, std::chrono::nanoseconds input_age) {
    using namespace std::chrono_literals;
    if (hook_state && *hook_state <= 2) return static_cast<ActivityState>(*hook_state);
    if (!in_claude_set) return ActivityState::NotRunning;
    if (output_age < 0ns) output_age = 0ns;
    if (input_age < 0ns) input_age = 0ns;
    // Printing while the user is not typing reads as working.
    return output_age < 1200ms && input_age >= 1500ms ? ActivityState::Working : ActivityState::Idle;
}

ActivityState tab_activity(std::optional<std::uint32_t> child_pid, const std::string& tab_id,
                           const Shared<ClaudeTabPids>& claude_tab_pids, const Shared<ClaudeStates>& claude_states,
                           const std::function<TabTimesNow()>& read_times) {
    bool in_set = false;
    if (child_pid) {
        std::lock_guard g(claude_tab_pids->lock);
        in_set = claude_tab_pids->value.count(*child_pid) != 0;
    }
    std::optional<std::uint8_t> hook;
    {
        std::lock_guard g(claude_states->lock);
        if (auto it = claude_states->value.find(tab_id); it != claude_states->value.end()) hook = it->second;
    }
    if (hook && *hook <= 2) return static_cast<ActivityState>(*hook);
    if (!in_set) return ActivityState::NotRunning;
    TabTimesNow t = read_times();
    return decide_activity(std::nullopt, true, t.now - t.times.last_output, t.now - t.times.last_input);
}

}  // namespace orvane
