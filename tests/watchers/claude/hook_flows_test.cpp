// The hook sequences the real Claude Code CLI fires around a permission
// prompt, compaction and auto mode, replayed with the user's keys and the
// tab's output on a fake clock: each hook goes through the installed entry's
// matcher and the hook command's word, each key through the tab's answer-key
// stamp, and the state shown at each moment that matters is checked. The
// timings are those measured with the CLI against a stand-in of its API: the
// spinner redraws every 100 ms or so while it works (the longest gap seen
// was 412 ms), the prompt's marker blinks every 600 ms, and an answer is
// redrawn within 20 to 360 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/pty/tab_session.h"
#include "watchers/claude/activity.h"
#include "watchers/claude/claude_hooks.h"
#include "watchers/claude/hook_payload.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

constexpr auto W = ActivityState::Working, Wt = ActivityState::Waiting, I = ActivityState::Idle;

struct Moment {
    int ms;  // since the row's start
    enum Kind { Hook, Key, Output, Expect } kind;
    std::string text;  // the hook payload's event members, or the key's bytes
    ActivityState want = I;
};

Moment hook(int ms, const std::string& event, const std::string& more = "") {
    return {ms, Moment::Hook, R"({"session_id":"s1","hook_event_name":")" + event + "\"" + more + "}"};
}
Moment key(int ms, const std::string& bytes) { return {ms, Moment::Key, bytes}; }
Moment shows(int ms, ActivityState s) { return {ms, Moment::Expect, "", s}; }
// Output every `step` ms from `from` until before `to`.
std::vector<Moment> output(int from, int to, int step) {
    std::vector<Moment> out;
    for (int t = from; t < to; t += step) out.push_back({t, Moment::Output, ""});
    return out;
}

struct Row {
    const char* what;
    std::vector<Moment> moments;
};

Row row(const char* what, std::vector<std::vector<Moment>> parts) {
    Row r{what, {}};
    for (auto& p : parts) r.moments.insert(r.moments.end(), p.begin(), p.end());
    std::stable_sort(r.moments.begin(), r.moments.end(), [](const Moment& a, const Moment& b) { return a.ms < b.ms; });
    return r;
}

// What the CLI does with our installed entries: runs the entry of the
// event, a notification's only when its matcher names the kind, and the hook
// command writes (or removes) the word it chooses.
void run_hook(ClaudeStates& states, const std::string& payload, FileTime at) {
    const std::optional<HookEvent> event = parse_hook_payload(payload, true);
    ASSERT_TRUE(event);
    for (const HookBinding& b : hook_bindings) {
        if (b.event != event->name) continue;
        if (event->name == "Notification" &&
            (!b.matcher || !event->notification_type || !matcher_names(*b.matcher, *event->notification_type)))
            continue;
        const std::string word = hook_word(event, std::string(b.word));
        if (word == "end") states.erase("9-1");
        else if (const std::uint8_t s = parse_hook_state(word); s <= 2) states["9-1"] = HookState{s, at};
    }
}

// The state shown at `now_ms`, from every moment before or at it.
ActivityState shown_at(const Row& r, int now_ms) {
    const auto steady = [](int ms) { return std::chrono::steady_clock::time_point(1000s) + std::chrono::milliseconds(ms); };
    const auto file = [](int ms) { return FileTime(133'000'000'000'000'000ULL) + FileTime(ms) * 10'000; };
    ClaudeStates states;
    // The session started long before the row.
    run_hook(states, R"({"hook_event_name":"SessionStart","source":"startup"})", file(-60'000));
    TabTimes times{steady(-60'000), steady(-60'000), {}};
    for (const Moment& m : r.moments) {
        if (m.ms > now_ms) break;
        if (m.kind == Moment::Hook) run_hook(states, m.text, file(m.ms));
        if (m.kind == Moment::Output) times.last_output = steady(m.ms);
        if (m.kind == Moment::Key) {
            times.last_input = steady(m.ms);
            if (is_answer_key(m.text)) times.last_answer_key = steady(m.ms);
        }
    }
    auto pids = make_shared_cell<ClaudeTabPids>({4242});
    auto shared_states = make_shared_cell<ClaudeStates>(states);
    return tab_activity(4242, "9-1", pids, shared_states,
                        [&] { return TabTimesNow{times, steady(now_ms), file(now_ms)}; });
}

// A prompt whose answer runs a tool that needs approval, up to the prompt:
// Enter, the prompt's hook, the tool's, the permission request, and the
// blinking marker from then until `answer_ms`.
std::vector<Moment> up_to_the_prompt(int answer_ms) {
    std::vector<Moment> m = {key(0, "\r"), hook(560, "UserPromptSubmit", R"(,"prompt":"run it")"),
                             hook(1150, "PreToolUse", R"(,"tool_name":"Bash")"),
                             hook(1750, "PermissionRequest", R"(,"tool_name":"Bash")"),
                             shows(1800, Wt), shows(answer_ms - 10, Wt)};
    auto spinner = output(50, 1700, 100);
    auto blink = output(1960, answer_ms, 600);
    m.insert(m.end(), spinner.begin(), spinner.end());
    m.insert(m.end(), blink.begin(), blink.end());
    return m;
}

}  // namespace

TEST(HookFlows, TheShownStateFollowsWhatTheCliDoes) {
    const Row rows[] = {
        row("approve a tool that runs 40 s",
            {up_to_the_prompt(4300),
             // The arrows move to "Yes" first: that answers nothing.
             {key(3000, "\x1b[B"), key(3500, "\x1b[A"), shows(3600, Wt), key(4300, "\r"), shows(4400, W),
              shows(4500, W), shows(20'000, W), shows(44'200, W), hook(44'300, "PostToolUse", R"(,"tool_name":"Bash")"),
              hook(44'700, "Stop"), shows(45'000, I), shows(60'000, I)},
             output(4470, 44'800, 100)}),
        row("deny with Esc",
            {up_to_the_prompt(4300),
             {key(4300, "\x1b"), {4460, Moment::Output, ""}, shows(4500, W), shows(7'400, W), shows(7'460, I),
              shows(7'800, I), shows(120'000, I)}}),
        // The CLI asks what to do instead; the user types it and sends it.
        row("deny with Esc, then tell Claude what to do instead",
            {up_to_the_prompt(4300),
             {key(4300, "\x1b"), {4460, Moment::Output, ""}, key(9'000, "d"), key(9'150, "o"), shows(9'200, I),
              key(9'300, " "), key(9'450, "x"), shows(10'900, I), key(11'000, "\r"), shows(11'010, W),
              hook(11'500, "UserPromptSubmit", R"(,"prompt":"do x")"), shows(12'000, W), hook(14'000, "Stop"),
              shows(14'100, I)},
             output(9'030, 9'500, 150), output(11'060, 14'000, 100)}),
        row("deny with \"No\"", {up_to_the_prompt(4300),
                                 {key(4300, "4"), {4317, Moment::Output, ""}, shows(7'800, I), shows(120'000, I)}}),
        row("approve a tool that fails, then the model streams 11 s",
            {up_to_the_prompt(4300),
             {key(4300, "\r"), shows(4500, W), hook(4830, "PostToolUseFailure", R"(,"tool_name":"Bash","error":"1")"),
              shows(5'000, W), shows(10'000, W), shows(15'400, W), hook(15'500, "Stop"), shows(15'600, I)},
             output(4410, 4800, 100), output(4850, 15'500, 200)}),
        row("Esc while an approved tool runs",
            {up_to_the_prompt(4300),
             {key(4300, "\r"), shows(8'000, W), key(10'300, "\x1b"), shows(10'400, W), shows(13'400, W),
              shows(13'600, I), shows(60'000, I)},
             output(4430, 10'300, 100), output(10'300, 10'550, 50)}),
        row("/compact for 20 s",
            {{key(0, "\r"), hook(590, "PreCompact", R"(,"trigger":"manual")"), shows(700, W), shows(10'000, W),
              hook(19'900, "SubagentStop"), shows(20'500, W), hook(20'600, "SessionStart", R"(,"source":"compact")"),
              hook(20'900, "PostCompact", R"(,"trigger":"manual")"), shows(21'000, I), shows(60'000, I)},
             output(100, 20'950, 100)}),
        row("auto mode: the CLI asks for input, then for a permission",
            {{key(0, "\r"), hook(560, "UserPromptSubmit", R"(,"prompt":"run it")"),
              hook(1150, "PreToolUse", R"(,"tool_name":"Bash")"),
              hook(1200, "Notification", R"(,"notification_type":"agent_needs_input","message":"Auto mode can't check")"),
              shows(1700, Wt), shows(8'000, Wt),
              hook(9'000, "Notification", R"(,"notification_type":"permission_prompt")"), shows(9'500, Wt),
              shows(37'000, Wt), key(38'000, "1"), shows(38'300, W), hook(38'400, "PostToolUse"), hook(38'700, "Stop"),
              shows(39'000, I)},
             output(50, 1100, 100), output(1300, 38'000, 600), output(38'100, 38'750, 100)}),
        row("the plain turn, then the idle reminder",
            {{key(0, "\r"), hook(560, "UserPromptSubmit", R"(,"prompt":"hi")"), shows(700, W), shows(4'000, W),
              hook(5'000, "Stop"), shows(5'200, I),
              hook(65'000, "Notification", R"(,"notification_type":"idle_prompt")"), shows(66'000, I)},
             output(400, 5'100, 100)}),
    };
    for (const Row& r : rows) {
        for (const Moment& m : r.moments) {
            if (m.kind != Moment::Expect) continue;
            EXPECT_EQ(activity_name(shown_at(r, m.ms)), std::string(activity_name(m.want)))
                << r.what << ", at " << m.ms << " ms";
        }
    }
}
