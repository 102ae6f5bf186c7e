/*
 * Checks the tab row model's pure functions against fixed instants and values, with no toolkit
 * context. row_flags derives the unseen, live, done, bell and unsent marks from a RowTimes record,
 * whether the row is the active one, a burst threshold in seconds and the current instant.
 * stripe_case and row_subtitle choose a row's stripe and subtitle in priority order, and row_mark
 * ranks the flags into one mark. Smaller helpers cover the working dots, shortcut hints, folder
 * colours, colour fades and pulse ranges.
 */
#include "ui/tab_row_model.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::ui;
using namespace std::chrono_literals;

namespace {

// The base instant, placed away from the clock's epoch; every time in these tests is an offset
// from it.
const RowInstant T0 = RowInstant{} + 1000s;

// A row whose output, burst start and both seen-at times all coincide at T0, so no flag comes from
// the times alone; each test moves only the fields it examines.
RowTimes quiet() {
    RowTimes r;
    r.last_output = T0;
    r.burst_start = T0;
    r.activity_seen_at = T0;
    r.done_seen_at = T0;
    return r;
}

}  // namespace

// The boundary is exclusive. Output exactly 300 ms after activity_seen_at (T0) leaves the row
// seen, and one nanosecond more marks it unseen; the 3 is the burst threshold and false means a
// background row.
TEST(RowFlags, UnseenNeedsOutputStrictlyLaterThanThreeHundredMsAfterSeen) {
    RowTimes r = quiet();
    r.last_output = T0 + 300ms;
    EXPECT_FALSE(row_flags(r, false, 3, T0 + 10s).unseen);
    r.last_output = T0 + 300ms + 1ns;
    EXPECT_TRUE(row_flags(r, false, 3, T0 + 10s).unseen);
}

// A 3 s burst ends at T0 + 3s. The row stays live until 1.5 s after that output, is neither live
// nor done at exactly 1.5 s, and is done from just past it on.
TEST(RowFlags, LiveAndDoneAroundOneAndAHalfSeconds) {
    RowTimes r = quiet();
    r.burst_start = T0;
    r.last_output = T0 + 3s;  // a burst of exactly done_badge_after_secs
    // Just after the output: live, not done.
    RowFlags f = row_flags(r, false, 3, r.last_output + 1s);
    EXPECT_TRUE(f.live);
    EXPECT_FALSE(f.done);
    // Exactly 1.5 s later: neither.
    f = row_flags(r, false, 3, r.last_output + 1500ms);
    EXPECT_FALSE(f.live);
    EXPECT_FALSE(f.done);
    // Later: done (the burst equal to the threshold qualifies), no longer live.
    f = row_flags(r, false, 3, r.last_output + 1501ms);
    EXPECT_TRUE(f.done);
    EXPECT_FALSE(f.live);
    // Done does not clear unseen, because the output came 3 s after activity_seen_at, well past
    // the 300 ms margin.
    EXPECT_TRUE(f.unseen);
    // A shorter burst is never done; output already seen by done_seen_at neither.
    EXPECT_FALSE(row_flags(r, false, 3.01f, r.last_output + 5s).done);
    r.done_seen_at = r.last_output;
    EXPECT_FALSE(row_flags(r, false, 3, r.last_output + 5s).done);
}

// On the active row (second argument true) every mark but unsent is cleared, even with a bell and
// output 1 s old. The same record on a background row raises unseen, live, bell and unsent
// together.
TEST(RowFlags, TheActiveRowOnlyEverShowsUnsent) {
    RowTimes r = quiet();
    r.last_output = T0 + 10s;
    r.burst_start = T0;
    r.bell = true;
    r.unsent_chars = 4;
    const RowFlags f = row_flags(r, true, 3, T0 + 11s);
    // Only the fourth field, unsent, is set; the RowMark cases further down use the same field
    // order.
    EXPECT_EQ(f, (RowFlags{false, false, false, true, false}));
    const RowFlags bg = row_flags(r, false, 3, T0 + 11s);
    EXPECT_TRUE(bg.unseen && bg.live && bg.bell && bg.unsent);
}

// Unsent characters count only while the shell runs: with running false neither a background row
// nor the active row gets the mark.
TEST(RowFlags, AnEndedShellKeepsNoUnsentMark) {
    RowTimes r = quiet();
    r.unsent_chars = 12;
    r.running = false;
    EXPECT_FALSE(row_flags(r, false, 3, T0).unsent);
    EXPECT_FALSE(row_flags(r, true, 3, T0).unsent);
}

// A burst start after the last output counts as a burst of zero, and a now before the output
// counts as zero elapsed. So even with a threshold of 0 the row reads as live and not done.
TEST(RowFlags, ClockGoingBackwardsCountsAsNoTimePassed) {
    RowTimes r = quiet();
    r.last_output = T0 + 10s;
    r.burst_start = T0 + 20s;  // burst start after the output: a burst of 0
    const RowFlags f = row_flags(r, false, 0, T0 + 5s);  // now before the output
    EXPECT_TRUE(f.live);
    EXPECT_FALSE(f.done);
}

// Each case gives an activity, whether the needs-you state was seen and whether input is unsent,
// with the expected stripe and subtitle. An unseen Waiting outranks unsent input, unsent input
// outranks a seen Waiting, and a seen Waiting with nothing unsent falls back to the folder stripe
// while its subtitle still asks for a decision.
TEST(RowStripeAndSubtitle, CasesInPriorityOrder) {
    struct Case {
        ActivityState activity;
        bool needs_you_seen, unsent;
        StripeCase stripe;
        std::string subtitle;
        SubtitleTone tone;
        bool branch_mark = false;
    };
    // A branch with three changed files. Only the Idle case shows it, as the name, two spaces and
    // a dot with the count, with branch_mark set.
    const GitSummary dirty{"main", 3};
    const Case cases[] = {
        {ActivityState::Waiting, false, true, StripeCase::Alarm, "Claude needs your decision", SubtitleTone::Danger},
        {ActivityState::Waiting, true, true, StripeCase::Unsent, "\u270e unsent input", SubtitleTone::Amber},
        {ActivityState::Waiting, true, false, StripeCase::Folder, "Claude needs your decision", SubtitleTone::Danger},
        {ActivityState::Working, false, true, StripeCase::Unsent, "Claude working.", SubtitleTone::ClaudeOrange},
        {ActivityState::Idle, false, false, StripeCase::Folder, "main  \u25cf3", SubtitleTone::Muted, true},
        {ActivityState::NotRunning, false, true, StripeCase::Unsent, "\u270e unsent input", SubtitleTone::Amber},
    };
    for (const Case& c : cases) {
        const StripeCase s = stripe_case(c.activity, c.needs_you_seen, c.unsent);
        EXPECT_EQ(s, c.stripe) << int(c.activity);
        // Time 0 gives one working dot (see working_dots(0) below), hence "Claude working." with a
        // single dot.
        EXPECT_EQ(row_subtitle(c.activity, s, c.unsent, dirty, "C:\\w", 0), (Subtitle{c.subtitle, c.tone, c.branch_mark}))
            << int(c.activity) << c.needs_you_seen << c.unsent;
    }
}

// With no activity and the folder stripe, a clean branch shows as its name alone. Without git the
// folder is shown whole up to 28 characters; at 29 it becomes an ellipsis plus 27 characters,
// still 28 glyphs.
TEST(RowSubtitle, GitAndFolderLines) {
    const auto sub = [](std::optional<GitSummary> g, std::string folder) {
        return row_subtitle(ActivityState::NotRunning, StripeCase::Folder, false, g, folder, 0).text;
    };
    EXPECT_EQ(sub(GitSummary{"feature/x", 0}, "C:\\w"), "feature/x");
    EXPECT_EQ(sub(std::nullopt, std::string(28, 'f')), std::string(28, 'f'));
    EXPECT_EQ(sub(std::nullopt, std::string(29, 'f')), "\u2026" + std::string(27, 'f'));
}

// The count steps every 0.4 s through 1, 2 and 3 and then wraps, so 1.21 s shows one dot again.
TEST(RowSubtitle, WorkingDotsStepTwoAndAHalfTimesASecond) {
    EXPECT_EQ(working_dots(0), 1u);
    EXPECT_EQ(working_dots(0.39f), 1u);
    EXPECT_EQ(working_dots(0.41f), 2u);
    EXPECT_EQ(working_dots(0.81f), 3u);
    EXPECT_EQ(working_dots(1.21f), 1u);
    EXPECT_EQ(working_dots(-5), 1u);  // negatives count as 0
}

// row_mark keeps the strongest flag: done over bell, bell over live, and live over unseen. Unsent
// alone gives no mark.
TEST(RowMark, DoneOverBellOverLiveOverUnseen) {
    EXPECT_EQ(row_mark({true, true, true, false, true}), RowMark::Done);
    EXPECT_EQ(row_mark({true, true, false, false, true}), RowMark::Bell);
    EXPECT_EQ(row_mark({true, true, false, false, false}), RowMark::Live);
    EXPECT_EQ(row_mark({true, false, false, false, false}), RowMark::Unseen);
    EXPECT_EQ(row_mark({false, false, false, true, false}), RowMark::None);
}

// The first argument is a zero-based row index, so 0 to 8 are rows one to nine. Index 9, or any
// row that is not hovered, shows no hint.
TEST(RowShortcutHint, OnlyRowsOneToNineAndOnlyWhileHovered) {
    EXPECT_TRUE(shows_shortcut_hint(0, true));
    EXPECT_TRUE(shows_shortcut_hint(8, true));
    EXPECT_FALSE(shows_shortcut_hint(9, true));
    EXPECT_FALSE(shows_shortcut_hint(0, false));
}

// The 64-bit hash of the folder key, taken modulo 360, gives the hue. The true and false variants
// of folder_color are compared against fixed expected colours.
TEST(FolderColor, HueFromTheKeyHashInSrgb) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a64("") % 360, 77u);
    EXPECT_EQ(folder_color("", true), rgb(0xdceda6));
    EXPECT_EQ(folder_color("", false), (Rgba{99, 107, 75, 115}));
    EXPECT_EQ(fnv1a64("c:\\work") % 360, 305u);
    EXPECT_EQ(folder_color("c:\\work", true), rgb(0xeda6e9));
}

// Each expected channel is the fixed colour's channel times the factor.
TEST(Fades, FixedColoursTimesAFactor) {
    EXPECT_EQ(scaled(kClaudeOrange, 0.6f), (Rgba{130, 71, 52, 153}));
    EXPECT_EQ(scaled(kUnsentAmber, 0.7f), (Rgba{179, 140, 0, 179}));
}

// Samples every 0.05 s over three seconds, and the small epsilons allow float rounding at the
// bounds. The alarm pulse starts exactly at its 0.45 minimum.
TEST(Pulses, StayWithinTheirRanges) {
    for (float t = 0; t < 3; t += 0.05f) {
        EXPECT_GE(alarm_pulse(t), 0.45f - 1e-6f);
        EXPECT_LE(alarm_pulse(t), 1.0f + 1e-6f);
        EXPECT_GE(waiting_pulse(t), 0.35f - 1e-6f);
        EXPECT_GE(live_pulse(t), 0.4f - 1e-6f);
        EXPECT_LE(live_pulse(t), 1.0f + 1e-6f);
    }
    EXPECT_FLOAT_EQ(alarm_pulse(0), 0.45f);
}
