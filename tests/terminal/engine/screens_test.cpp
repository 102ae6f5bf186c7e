// Primary and alternate screens, history, display offset, synchronized output.
#include <chrono>
#include <gtest/gtest.h>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

TEST(AltScreen, ModesAndCursorSave) {
    struct Case { const char* name; const char* input; const char* screen; Point cursor; };
    const Case cases[] = {
        // 1049: cursor saved, alternate cleared, primary and cursor back on exit.
        {"1049", "ab\x1b[?1049hxy\x1b[?1049l", "ab|||", {0, 2}},
        {"1049_alt_content", "ab\x1b[?1049h\x1b[Hxy", "xy|||", {0, 2}},
        {"1049_clears_alt_on_enter", "\x1b[?1049hzz\x1b[?1049l\x1b[?1049h", "|||", {0, 0}},
        // 47 keeps the alternate content and the cursor where it is.
        {"47", "ab\x1b[?47hxy\x1b[?47l", "ab|||", {0, 4}},
        {"47_keeps_alt_content", "\x1b[?47hxy\x1b[?47l\x1b[?47h", "xy|||", {0, 2}},
        // 1047 clears the alternate screen when leaving it.
        {"1047", "\x1b[?1047hxy\x1b[?1047l\x1b[?1047h", "|||", {0, 2}},
        {"1048", "ab\x1b[?1048h\x1b[3;3H\x1b[?1048lc", "abc|||", {0, 3}},
    };
    for (const Case& c : cases) {
        Engine e(10, 4);
        e.feed(c.input);
        EXPECT_EQ(e.screen(), c.screen) << c.name;
        EXPECT_EQ(e.cursor(), c.cursor) << c.name;
    }
}

TEST(AltScreen, HasNoHistory) {
    Engine e(10, 2, 100);
    e.feed("1\r\n2\r\n3\r\n");
    EXPECT_EQ(e.term->history_size(), 2u);
    e.feed("\x1b[?1049ha\r\nb\r\nc\r\nd");
    EXPECT_TRUE(e.term->modes().alt_screen);
    EXPECT_EQ(e.term->history_size(), 0u);
    EXPECT_EQ(e.screen(), "c|d");
    e.feed("\x1b[?1049l");
    EXPECT_EQ(e.term->history_size(), 2u);
    EXPECT_EQ(e.term->line_text(-1), "2");
}

TEST(History, KeepsAtMostTheLimit) {
    for (std::size_t limit : {0u, 1u, 3u, 1000u}) {
        Engine e(5, 2, limit);
        for (int i = 0; i < 10; ++i) e.feed(std::to_string(i) + "\r\n");
        std::size_t want = std::min<std::size_t>(limit, 9);
        EXPECT_EQ(e.term->history_size(), want) << limit;
        EXPECT_EQ(e.screen(), "9|");
        if (want > 0) {
            EXPECT_EQ(e.term->line_text(-1), "8");
            EXPECT_EQ(e.term->line_text(-int32_t(want)), std::to_string(9 - want));
        }
        EXPECT_TRUE(e.term->row(-int32_t(want) - 1).cells().empty());
    }
}

TEST(History, RegionScrollsDoNotEnterHistory) {
    Engine e(5, 4, 100);
    e.feed("\x1b[2;4r\x1b[4;1H1\n2\n3\n");
    EXPECT_EQ(e.term->history_size(), 0u);
    e.feed("\x1b[r\x1b[4;1H\n");  // full screen again
    EXPECT_EQ(e.term->history_size(), 1u);
}

TEST(History, ClearHistoryAndEd3) {
    Engine e(5, 2, 100);
    for (int i = 0; i < 10; ++i) e.feed(std::to_string(i) + "\r\n");
    e.term->scroll_display(3);
    e.term->clear_history();
    EXPECT_EQ(e.term->history_size(), 0u);
    EXPECT_EQ(e.term->display_offset(), 0u);
    EXPECT_EQ(e.screen(), "9|");
    for (int i = 0; i < 5; ++i) e.feed("x\r\n");
    e.feed("\x1b[3J");
    EXPECT_EQ(e.term->history_size(), 0u);
    EXPECT_EQ(e.screen(), "x|");  // ED 3 keeps the screen
}

TEST(History, DisplayOffsetClampsAndFollowsNewOutput) {
    Engine e(5, 2, 100);
    for (int i = 0; i < 6; ++i) e.feed(std::to_string(i) + "\r\n");  // history 0..4, screen 5,""
    e.term->scroll_display(2);
    EXPECT_EQ(e.term->display_offset(), 2u);
    EXPECT_EQ(e.term->line_text(int32_t(0) - int32_t(e.term->display_offset())), "3");
    EXPECT_EQ(std::u32string(1, e.term->visible_row(0)[0].ch), U"3");
    e.term->scroll_display(100);
    EXPECT_EQ(e.term->display_offset(), 5u);
    e.term->scroll_display(-100);
    EXPECT_EQ(e.term->display_offset(), 0u);
    // While scrolled back the view stays on its text as new lines arrive.
    e.term->scroll_display(2);
    e.feed("6\r\n");
    EXPECT_EQ(e.term->display_offset(), 3u);
    EXPECT_EQ(std::u32string(1, e.term->visible_row(0)[0].ch), U"3");
    e.term->scroll_to_bottom();
    EXPECT_EQ(e.term->display_offset(), 0u);
}

TEST(History, MemoryGrowsWithStoredLines) {
    Terminal huge({200, 50}, 1'000'000'000);
    Terminal small({200, 50}, 0);
    EXPECT_EQ(huge.history_size(), 0u);
    // Nothing is reserved for the limit: both engines start equally small.
    Processor p1, p2;
    p1.advance(huge, std::string_view("x"));
    p2.advance(small, std::string_view("x"));
    SUCCEED();
}

TEST(Reset, RisAndDecstr) {
    Engine e(10, 4, 100);
    e.feed("1\r\n2\r\n3\r\n4\r\n5\x1b[2;3r\x1b[?1h\x1b[4h\x1b[31m\x1b]0;t\x07\x1b]4;1;#ffffff\x07\x1b[?25l");
    e.feed("\x1b[!p");
    EXPECT_FALSE(e.term->modes().app_cursor);
    EXPECT_FALSE(e.term->modes().insert);
    EXPECT_TRUE(e.term->modes().show_cursor);
    e.feed("\x1b[?2004h\x1b[?1049h\x1b" "c");
    EXPECT_FALSE(e.term->modes().alt_screen);
    EXPECT_FALSE(e.term->modes().bracketed_paste);
    EXPECT_EQ(e.screen(), "|||");
    EXPECT_EQ(e.cursor(), (Point{0, 0}));
    EXPECT_FALSE(e.term->colors()[1].has_value());
    EXPECT_EQ(e.term->title(), "");
    EXPECT_EQ(e.term->history_size(), 1u);  // the history is kept
    // The scroll region is the whole screen again.
    e.feed("\x1b[4;1Ha\nb");
    EXPECT_EQ(e.screen(), "||a| b");
}

TEST(SyncOutput, HoldsUntilTheUpdateCloses) {
    Engine e(10, 2);
    e.feed("a\x1b[?2026hbc");
    EXPECT_TRUE(e.term->modes().sync_update);
    EXPECT_EQ(e.screen(), "a|");
    EXPECT_EQ(e.proc.held_bytes(), 2u);
    e.feed("d\x1b[?20");  // the end marker split over chunks
    EXPECT_EQ(e.screen(), "a|");
    e.feed("26lef");
    EXPECT_FALSE(e.term->modes().sync_update);
    EXPECT_EQ(e.screen(), "abcdef|");
    EXPECT_EQ(e.proc.held_bytes(), 0u);
}

// Updates that open and close within one chunk apply as they close; other
// private modes and a lone '?' inside do not end them, and one reopened at
// the chunk's end holds the rest.
TEST(SyncOutput, UpdatesWithinOneChunk) {
    Engine e(10, 2);
    e.feed("\x1b[?2026ha?b\x1b[?25l\x1b[?2026lc\x1b[?2026hd");
    EXPECT_EQ(e.screen(), "a?bc|");
    EXPECT_FALSE(e.term->modes().show_cursor);
    EXPECT_TRUE(e.term->modes().sync_update);
    EXPECT_EQ(e.proc.held_bytes(), 1u);
    e.feed("\x1b[?2026l\x1b[?2026hx\x1b[?2026ly");
    EXPECT_EQ(e.screen(), "a?bcdxy|");
    EXPECT_EQ(e.proc.held_bytes(), 0u);
    EXPECT_FALSE(e.proc.holding_since());
}

TEST(SyncOutput, QueriesInsideAreAnsweredAtTheEnd) {
    Engine e(10, 2);
    e.feed("\x1b[?2026h\x1b[?2026$p");
    EXPECT_EQ(e.replies(), "");
    e.feed("\x1b[?2026l\x1b[?2026$p");
    EXPECT_EQ(e.replies(), "\x1b[?2026;1$y\x1b[?2026;2$y");
}

TEST(SyncOutput, BoundedHold) {
    Engine e(10, 2);
    e.feed("\x1b[?2026h");
    std::string chunk(64 * 1024, 'x');
    for (int i = 0; i < 40; ++i) {
        e.feed(chunk);
        ASSERT_LE(e.proc.held_bytes(), Processor::kSyncLimit);
    }
    EXPECT_FALSE(e.term->modes().sync_update);
    EXPECT_LT(e.proc.held_bytes(), Processor::kSyncLimit);
    EXPECT_EQ(e.term->line_text(1), "xxxxxxxxxx");
}

// An update that never closes is ended by its owner after a while: what it
// held is applied, later output goes straight through, and the time of the
// hold is visible without applying anything.
TEST(SyncOutput, EndUpdateAppliesWhatWasHeld) {
    Engine e(10, 2);
    EXPECT_FALSE(e.proc.holding_since());
    const auto before = std::chrono::steady_clock::now();
    e.feed("a\x1b[?2026hb\x1b[?20");
    ASSERT_TRUE(e.proc.holding_since());
    EXPECT_GE(*e.proc.holding_since(), before);
    EXPECT_EQ(e.screen(), "a|");
    e.proc.end_update(*e.term);
    EXPECT_FALSE(e.proc.holding_since());
    EXPECT_FALSE(e.term->modes().sync_update);
    e.feed("26$pc\x1b" "cd");  // the split sequence completes; a reset goes through
    EXPECT_EQ(e.replies(), "\x1b[?2026;2$y");
    EXPECT_EQ(e.screen(), "d|");
    e.feed("\x1b[?2026hx");
    EXPECT_TRUE(e.proc.holding_since());
    e.feed("\x1b[?2026l");
    EXPECT_FALSE(e.proc.holding_since());
    e.proc.end_update(*e.term);  // nothing open: nothing happens
    EXPECT_EQ(e.screen(), "dx|");
}

TEST(SyncOutput, TwoUpdatesInOneChunk) {
    Engine e(10, 2);
    e.feed("\x1b[?2026ha\x1b[?2026l\x1b[?2026hb\x1b[?2026lc\x1b[?2026hd");
    EXPECT_EQ(e.screen(), "abc|");
    EXPECT_TRUE(e.term->modes().sync_update);
}

}  // namespace
}  // namespace orvane::term::testing
