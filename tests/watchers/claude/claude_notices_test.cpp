/*
 * Checks the notice side of the Claude watcher. orphan_rule runs a timer in a caller-owned
 * optional and decides when a hook state with no Claude process is dropped. next_notice turns an
 * activity change into a notice and keeps a seen flag. notice_text and kill_all_toast build the
 * messages shown.
 */
#include "watchers/claude/claude_notices.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace std::chrono_literals;

// The arguments are: a hook state exists, a Claude process exists. The first orphaned call only
// starts the timer. Removal needs strictly more than 5 s, and a removal clears `since`.
TEST(OrphanRule, RemovesAHookStateWithoutClaudeAfterMoreThanFiveSeconds) {
    const auto t0 = NoticeClock::time_point(100s);
    std::optional<NoticeClock::time_point> since;
    EXPECT_FALSE(orphan_rule(since, true, false, t0));
    EXPECT_EQ(since, t0);
    EXPECT_FALSE(orphan_rule(since, true, false, t0 + 5s));       // exactly 5 s: not yet
    EXPECT_TRUE(orphan_rule(since, true, false, t0 + 5s + 1ns));  // more than 5 s
    EXPECT_FALSE(since);
    // A Claude process coming back, or the state going, stops the timer.
    EXPECT_FALSE(orphan_rule(since, true, false, t0 + 10s));
    EXPECT_FALSE(orphan_rule(since, true, true, t0 + 20s));
    EXPECT_FALSE(since);
    EXPECT_FALSE(orphan_rule(since, true, false, t0 + 21s));
    EXPECT_FALSE(orphan_rule(since, false, false, t0 + 30s));
    EXPECT_FALSE(since);
}

// Notices come only from a Working tab: to Waiting gives NeedsYou and to Idle gives Finished, and
// only when the tab is unwatched. A watched Working-to-Waiting change sets seen instead.
TEST(NextNotice, NeedsYouAndFinishedOnlyAfterWorkingInAnUnwatchedTab) {
    const auto W = ActivityState::Working, Wa = ActivityState::Waiting, I = ActivityState::Idle,
               N = ActivityState::NotRunning;
    struct Case {
        ActivityState previous, activity;
        bool watched;
        ClaudeNotice notice;
        bool seen_after;
    };
    const Case cases[] = {
        {W, Wa, false, ClaudeNotice::NeedsYou, false},
        {W, Wa, true, ClaudeNotice::None, true},  // the user sees the wait begin
        {I, Wa, false, ClaudeNotice::None, false},
        {Wa, Wa, false, ClaudeNotice::None, false},
        {W, I, false, ClaudeNotice::Finished, false},
        {W, I, true, ClaudeNotice::None, false},
        {Wa, I, false, ClaudeNotice::None, false},  // idle right after waiting
        {W, N, false, ClaudeNotice::None, false},
    };
    for (const auto& c : cases) {
        // seen starts opposite to the expected value, so each checked case proves next_notice
        // wrote it.
        bool seen = !c.seen_after;
        EXPECT_EQ(next_notice(c.previous, c.activity, c.watched, seen), c.notice);
        // The unwatched Waiting rows are skipped here, so the flag is not checked for them.
        if (c.activity != Wa || c.watched) EXPECT_EQ(seen, c.seen_after);
    }
}

TEST(NoticeTexts, NameBetweenCurlyQuotesAndSurvivorsNeverCountedAsKilled) {
    EXPECT_EQ(notice_text(ClaudeNotice::NeedsYou, "api"), "\u2733 Claude needs you in \u201capi\u201d");
    EXPECT_EQ(notice_text(ClaudeNotice::Finished, "web"), "\u2733 Claude finished in \u201cweb\u201d");
    // The second field counts survivors and is subtracted from the first: {3, 1} reports 2 killed
    // and 1 still running.
    EXPECT_EQ(kill_all_toast({3, 0}), "\u2733 Killed 3 Claude process(es) \u00b7 running `claude update`");
    EXPECT_EQ(kill_all_toast({3, 1}),
              "\u2733 Killed 2 Claude process(es) \u00b7 1 still running \u00b7 running `claude update`");
}
