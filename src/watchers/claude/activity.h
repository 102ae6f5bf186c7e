// A tab's Claude state: the hook state file's word when there is one, else a
// guess from the Claude processes in the tab's tree and the output and input
// timing.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/shared.h"
#include "watchers/claude/activity_state.h"
#include "watchers/ports/listening_port.h"

namespace orvane {

// 100-nanosecond units since 1601-01-01 UTC, the unit of file times here.
using FileTime = std::uint64_t;

// A tab's hook state (0 working, 1 waiting, 2 idle) and when the hook last
// wrote it.
struct HookState {
    std::uint8_t state = 3;
    FileTime written = 0;
    HookState() = default;
    HookState(std::uint8_t s, FileTime w = 0) : state(s), written(w) {}
    bool operator==(const HookState&) const = default;
};

// Tab id → hook state.
using ClaudeStates = std::unordered_map<std::string, HookState>;

// While Claude works its screen keeps moving (the spinner redraws several
// times a second); a hook state of working with neither output nor a hook
// write for this long is an interrupt, which runs no hook.
inline constexpr std::chrono::seconds kWorkingSilence{3};

// What a hook state shows at a moment, from the ages (time before now) of
// the tab's last output, the hook's last write, the last key that submits a
// choice and the last input of any kind. Working turns ready after the
// silence above. Waiting holds until the user answers: the CLI runs no hook
// when a prompt is answered, so the screen tells what follows: from the
// answer on it is work (the approved tool runs, the model goes on) until the
// screen has stayed still for the silence; a denial prints its notice and
// goes still. Once the user types again after the answer, output is read as
// without hooks, so the echo of typing is not taken for work, and the key
// that submits what was typed never brings the prompt's state back.
struct HookAges {
    std::chrono::nanoseconds output, hook, answer, input;
};
ActivityState shown_hook_state(std::uint8_t state, HookAges ages);

// 0, 1, 2 for "working", "waiting", "idle" (white space around ignored,
// case-sensitive); 3 for anything else.
std::uint8_t parse_hook_state(std::string_view text);

// The output, input and answer-key stamps of a tab, read under its lock.
struct TabTimes {
    std::chrono::steady_clock::time_point last_output;
    std::chrono::steady_clock::time_point last_input;
    std::chrono::steady_clock::time_point last_answer_key{};
};

// The decision once the three values are known; ages below zero count as zero.
ActivityState decide_activity(std::optional<std::uint8_t> hook_state, bool in_claude_set,
                              std::chrono::nanoseconds output_age, std::chrono::nanoseconds input_age);

// Takes the locks one at a time: claude_tab_pids, claude_states, then the
// tab's own record through read_times (which returns the stamps and now).
struct TabTimesNow {
    TabTimes times;
    std::chrono::steady_clock::time_point now;
    FileTime file_now = 0;  // the same moment on the clock of file times
};
ActivityState tab_activity(std::optional<std::uint32_t> child_pid, const std::string& tab_id,
                           const Shared<ClaudeTabPids>& claude_tab_pids, const Shared<ClaudeStates>& claude_states,
                           const std::function<TabTimesNow()>& read_times);

}  // namespace orvane
