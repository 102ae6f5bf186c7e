/*
 * Pins down the rules that turn hook states and tab timings into an ActivityState. It also pins
 * what each shown state depends on. parse_hook_state maps trimmed text to a code: 0 for working, 1
 * for waiting, 2 for idle and 3 for anything else. decide_activity and shown_hook_state are
 * checked against tables of ages, with each boundary tried at exactly the threshold and 1 ns under
 * it. tab_activity is then driven end to end through shared cells and an injected clock.
 */
#include "watchers/claude/activity.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace std::chrono_literals;

// Trimming strips ASCII blanks, CR and LF, and also U+00A0 and U+3000. Matching is case-sensitive,
// so "Working" gives 3. A word with an inner space, a suffix or a leading 0xff byte is rejected
// with 3.
TEST(ParseHookState, AcceptsExactlyTheThreeWordsTrimmed) {
    struct Case { const char* text; std::uint8_t state; };
    for (auto c : {Case{"working", 0}, Case{"waiting", 1}, Case{"idle", 2}, Case{"working\r\n", 0},
                   Case{" \tidle ", 2}, Case{"waiting\u00a0", 1}, Case{"\u3000working", 0}, Case{"Working", 3},
                   Case{"end", 3}, Case{"", 3}, Case{"work ing", 3}, Case{"idle2", 3}, Case{"\xff" "idle", 3}})
        EXPECT_EQ(parse_hook_state(c.text), c.state) << c.text;
}

// A present hook decides alone. Waiting shows even with no Claude process, and idle shows while
// output streams. With no hook and no process the result is NotRunning. Otherwise output younger
// than 1.2 s means Working, unless input is younger than 1.5 s. For example, output at 0 ns with
// input at 1.4 s gives Idle, and the same output with input at exactly 1.5 s gives Working.
TEST(DecideActivity, HookStateWinsElseTheTimingGuess) {
    struct Case {
        const char* what;
        // std::nullopt means no hook state is stored for the tab.
        std::optional<std::uint8_t> hook;
        // False plays the "no Claude process" role in the case labels.
        bool in_set;
        std::chrono::nanoseconds out_age, in_age;
        ActivityState want;
    };
    const auto W = ActivityState::Working, I = ActivityState::Idle, N = ActivityState::NotRunning;
    const Case cases[] = {
        {"waiting hook, no Claude process", 1, false, 0ns, 10s, ActivityState::Waiting},
        {"idle hook while output streams", 2, true, 0ns, 10s, I},
        {"no hook, not in the set", std::nullopt, false, 0ns, 10s, N},
        {"output 1.1 s ago, input 10 s ago", std::nullopt, true, 1100ms, 10s, W},
        {"output exactly 1.2 s ago", std::nullopt, true, 1200ms, 10s, I},
        {"output 1.2 s less 1 ns ago", std::nullopt, true, 1200ms - 1ns, 10s, W},
        {"input 1.4 s ago", std::nullopt, true, 0ns, 1400ms, I},
        {"input exactly 1.5 s ago", std::nullopt, true, 0ns, 1500ms, W},
        {"stamps later than now: input too fresh", std::nullopt, true, -3s, -3s, I},
        {"output later than now, old input", std::nullopt, true, -3s, 10s, W},
    };
    // The label is streamed into the failure message so a failing row names itself.
    for (const auto& c : cases) EXPECT_EQ(decide_activity(c.hook, c.in_set, c.out_age, c.in_age), c.want) << c.what;
}

// A working hook (0) shows Working while output or the hook is younger than 3 s, and Idle at
// exactly 3 s. Answer keys do not affect it. A waiting hook (1) stays Waiting until an answer key
// newer than the hook arrives; a key as old as the hook does not count. After that, output or the
// key younger than 3 s means Working. Typing after the answer suppresses Working: at input 1 s,
// output 100 ms gives Idle. An idle hook (2) stays Idle.
TEST(ShownHookState, QuietWorkIsReadyAndAnAnsweredPromptFollowsTheScreen) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        std::uint8_t state;
        std::chrono::nanoseconds output_age, hook_age, answer_age;
        ActivityState want;
        std::chrono::nanoseconds input_age = std::chrono::nanoseconds::min();  // the answer key's own write
    };
    const auto W = ActivityState::Working, I = ActivityState::Idle, Wt = ActivityState::Waiting;
    // max() stands for an answer key that was never pressed.
    const auto never = std::chrono::nanoseconds::max();
    const Case cases[] = {
        {"output just now", 0, 100ms, 60s, never, W},
        {"output 3 s less 1 ns ago", 0, 3s - 1ns, 60s, never, W},
        {"output exactly 3 s ago, old hook", 0, 3s, 60s, never, I},
        {"silent screen, fresh hook", 0, 60s, 2s, never, W},
        {"silent screen, hook 3 s ago", 0, 60s, 3s, never, I},
        {"working ignores answer keys", 0, 60s, 60s, 1s, I},
        {"waiting, never answered, screen moving", 1, 0ns, 60s, never, Wt},
        {"waiting, key before the prompt's hook", 1, 0ns, 5s, 6s, Wt},
        {"waiting, key as old as the hook", 1, 0ns, 5s, 5s, Wt},
        {"answered, output after the key", 1, 100ms, 5s, 200ms, W},
        {"answered, output only before the key", 1, 300ms, 5s, 200ms, W},
        {"answered, no output yet, 3 s less 1 ns", 1, 10s, 20s, 3s - 1ns, W},
        {"answered, screen still 3 s since the key", 1, 10s, 20s, 3s, I},
        {"answered, output stopped 3 s ago", 1, 3s, 20s, 4s, I},
        {"answered, output stopped 3 s less 1 ns ago", 1, 3s - 1ns, 20s, 4s, W},
        {"answered, ages in the future count as now", 1, -1s, 5s, -2s, W},
        {"typing after the answer: its echo is not work", 1, 100ms, 20s, 5s, I, 1s},
        {"typing after the answer, then output with the keys quiet", 1, 100ms, 20s, 5s, W, 1500ms},
        {"typing after the answer, echo 1.2 s old", 1, 1200ms, 20s, 5s, I, 1500ms},
        {"idle stays idle", 2, 0s, 0s, 0s, I},
    };
    for (const auto& c : cases) {
        // When input_age is left at min(), the last input is the answer key itself.
        const auto input = c.input_age == std::chrono::nanoseconds::min() ? c.answer_age : c.input_age;
        EXPECT_EQ(shown_hook_state(c.state, {c.output_age, c.hook_age, c.answer_age, input}), c.want) << c.what;
    }
}

// 4242 is the only shell pid in the cell, and only tab "7-1" has a hook state, with code 1
// (waiting). TabTimes starts as {t0, t0}, and last_input is then pushed back to t0 - 10 s. That
// leaves the other stamp at t0, so at now = t0 + 1.1 s the output is 1.1 s old.
TEST(TabActivity, ReadsTheSharesAndTheTabTimesOnAnInjectedClock) {
    auto pids = make_shared_cell<ClaudeTabPids>({4242});
    auto states = make_shared_cell<ClaudeStates>({{"7-1", 1}});
    const auto t0 = std::chrono::steady_clock::time_point(100s);
    TabTimes times{t0, t0};
    auto now = t0 + 1100ms;
    auto reader = [&] { return TabTimesNow{times, now}; };
    times.last_input = t0 - 10s;

    EXPECT_EQ(tab_activity(4242, "7-1", pids, states, reader), ActivityState::Waiting);
    // Tab "7-2" has no hook state, so it falls to the timing guess: output 1.1 s old with input
    // 11.1 s old gives Working.
    EXPECT_EQ(tab_activity(4242, "7-2", pids, states, reader), ActivityState::Working);
    now = t0 + 1200ms;
    // At 1.2 s the output is no longer under the threshold, so the result is Idle.
    EXPECT_EQ(tab_activity(4242, "7-2", pids, states, reader), ActivityState::Idle);
    // No known shell pid: never guessed from timing.
    now = t0;
    EXPECT_EQ(tab_activity(std::nullopt, "7-2", pids, states, reader), ActivityState::NotRunning);
    EXPECT_EQ(tab_activity(std::nullopt, "7-1", pids, states, reader), ActivityState::Waiting);
    // A pid outside the set behaves like an unknown pid.
    EXPECT_EQ(tab_activity(99, "7-2", pids, states, reader), ActivityState::NotRunning);
}

// FileTime counts 100 ns ticks, so kSecond is 10,000,000 ticks. Hook ages come from file_now minus
// the state's write time, while screen ages come from the steady clock.
TEST(TabActivity, AWorkingHookStateWithAQuietScreenReadsReady) {
    constexpr FileTime kSecond = 10'000'000;
    const FileTime written = 133'000'000'000'000'000ULL;
    auto pids = make_shared_cell<ClaudeTabPids>({4242});
    auto states = make_shared_cell<ClaudeStates>({{"7-1", HookState{0, written}}});
    const auto t0 = std::chrono::steady_clock::time_point(100s);
    // The hook was written 1 s before file_now, so a fresh working hook shows Working.
    TabTimesNow now{{t0, t0 - 60s}, t0 + 1s, written + kSecond};
    auto reader = [&] { return now; };
    EXPECT_EQ(tab_activity(4242, "7-1", pids, states, reader), ActivityState::Working);
    now.now = t0 + 10s;
    now.file_now = written + 10 * kSecond;
    // After 10 s on both clocks the hook and screen are quiet past 3 s, so a working hook reads
    // Idle.
    EXPECT_EQ(tab_activity(4242, "7-1", pids, states, reader), ActivityState::Idle);  // an interrupt
    now.times.last_output = t0 + 9s;
    EXPECT_EQ(tab_activity(4242, "7-1", pids, states, reader), ActivityState::Working);  // the screen moves again
    now.times.last_output = t0;
    // replace_if_changed swaps in a hook written 9 s in, which is 1 s old at file_now. This brings
    // back Working while the output is 10 s old.
    replace_if_changed(states, ClaudeStates{{"7-1", HookState{0, written + 9 * kSecond}}});
    EXPECT_EQ(tab_activity(4242, "7-1", pids, states, reader), ActivityState::Working);  // a hook says so
    now.file_now = written;  // a write time in the future counts as fresh
    // Even with no known pid, the fresh hook state still decides the result.
    EXPECT_EQ(tab_activity(std::nullopt, "7-1", pids, states, reader), ActivityState::Working);
}
