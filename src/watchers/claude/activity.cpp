#include "watchers/claude/activity.h"

#include <algorithm>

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

ActivityState shown_hook_state(std::uint8_t state, HookAges a) {
    using namespace std::chrono_literals;
    a.output = std::max(a.output, 0ns);
    a.hook = std::max(a.hook, 0ns);
    a.answer = std::max(a.answer, 0ns);
    a.input = std::max(a.input, 0ns);
    const auto s = static_cast<ActivityState>(state);
    if (s == ActivityState::Working)
        return a.output < kWorkingSilence || a.hook < kWorkingSilence ? s : ActivityState::Idle;
    if (s != ActivityState::Waiting) return s;
    // A key before the prompt's hook (or none at all) answers nothing.
    if (a.answer >= a.hook) return s;
    if (a.input < a.answer) return decide_activity(std::nullopt, true, a.output, a.input);
    // Answered: work until the screen has been still for the silence since
    // the answer (output before it does not count).
    return std::min(a.output, a.answer) < kWorkingSilence ? ActivityState::Working : ActivityState::Idle;
}

ActivityState tab_activity(std::optional<std::uint32_t> child_pid, const std::string& tab_id,
                           const Shared<ClaudeTabPids>& claude_tab_pids, const Shared<ClaudeStates>& claude_states,
                           const std::function<TabTimesNow()>& read_times) {
    bool in_set = false;
    if (child_pid) {
        std::lock_guard g(claude_tab_pids->lock);
        in_set = claude_tab_pids->value.count(*child_pid) != 0;
    }
    std::optional<HookState> hook;
    {
        std::lock_guard g(claude_states->lock);
        if (auto it = claude_states->value.find(tab_id); it != claude_states->value.end()) hook = it->second;
    }
    if (hook && hook->state > 2) hook.reset();
    if (hook && hook->state == 2) return ActivityState::Idle;
    if (!hook && !in_set) return ActivityState::NotRunning;
    TabTimesNow t = read_times();
    if (hook) {
        // A write time in the future counts as a fresh write.
        const FileTime units = t.file_now > hook->written ? t.file_now - hook->written : 0;
        // No answer key yet is as old as can be, whatever the clock's start.
        const auto answer_age = t.times.last_answer_key == std::chrono::steady_clock::time_point{}
                                    ? std::chrono::nanoseconds::max()
                                    : t.now - t.times.last_answer_key;
        return shown_hook_state(hook->state, {t.now - t.times.last_output, std::chrono::nanoseconds(units * 100),
                                              answer_age, t.now - t.times.last_input});
    }
    return decide_activity(std::nullopt, true, t.now - t.times.last_output, t.now - t.times.last_input);
}

}  // namespace orvane
