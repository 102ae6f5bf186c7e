/*
 * Checks the time rules behind the window loop (config polling, toast lifetime, save debouncing)
 * and the text rules for the window title and the failed-shell toast, all as pure functions of the
 * given instants or strings.
 */
#include "app/rules/frame_rules.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace std::chrono_literals;

namespace {
// Starting 1000 seconds after the clock's zero keeps t0 minus several seconds a valid instant for
// the backward-stamp cases.
const Instant t0 = Instant{} + 1000s;
}

TEST(ConfigPollClock, WaitsTwoWholeSeconds) {
    EXPECT_FALSE(config_poll_due(t0, t0));
    EXPECT_FALSE(config_poll_due(t0, t0 + 1999ms));
    EXPECT_TRUE(config_poll_due(t0, t0 + 2s));
    EXPECT_TRUE(config_poll_due(t0, t0 + 60s));
    EXPECT_FALSE(config_poll_due(t0, t0 - 5s));  // a poll stamped in the future
}

TEST(ToastClock, ShowsForTwoAndAHalfSeconds) {
    EXPECT_TRUE(toast_visible(t0, t0));
    EXPECT_TRUE(toast_visible(t0, t0 + 2499ms));
    EXPECT_FALSE(toast_visible(t0, t0 + 2500ms));
    EXPECT_TRUE(toast_visible(t0, t0 - 10s));  // set "in the future": no time has passed
}

TEST(SaveClock, SavesMoreThanHalfASecondAfterTheFirstChange) {
    EXPECT_EQ(debounced_save_step(std::nullopt, t0), SaveStep::Nothing);
    EXPECT_EQ(debounced_save_step(t0, t0), SaveStep::Wait);
    EXPECT_EQ(debounced_save_step(t0, t0 + 500ms), SaveStep::Wait);
    EXPECT_EQ(debounced_save_step(t0, t0 + 501ms), SaveStep::SaveNow);
    // A change stamped after now is still waited on rather than saved.
    EXPECT_EQ(debounced_save_step(t0 + 1s, t0), SaveStep::Wait);
}

TEST(WindowTitle, NameTitleAndVersion) {
    EXPECT_EQ(window_title_for("src", "My Term"), "src \u2014 My Term 1.0.0");
    EXPECT_EQ(window_title_for("src", "  padded\t"), "src \u2014 padded 1.0.0");
    // Whitespace, including the ideographic space, is trimmed, and a title left empty falls back
    // to the default name.
    EXPECT_EQ(window_title_for("src", " \u3000 "), "src \u2014 Orvane 1.0.0");
    // A folder's name (from what a program printed) or a title from a file
    // cannot put controls or direction changes into the window's name.
    const std::string r = "\ufffd";
    const struct {
        std::string name, title, want;
    } hostile[] = {
        {"esc\x1b]2;PWN\x07x", "T", "esc" + r + "]2;PWN" + r + "x \u2014 T 1.0.0"},
        {"a\xc2\x9b" "31mb\x7f", "T", "a" + r + "31mb" + r + " \u2014 T 1.0.0"},
        {"gnp.\u202eexe", "T\u2066x\u2069\u200f", "gnp." + r + "exe \u2014 T" + r + "x" + r + r + " 1.0.0"},
        {"line\u2028two\n", "\xff", "line" + r + "two" + r + " \u2014 " + r + " 1.0.0"},
    };
    // Each control or direction character, and each invalid byte, becomes one replacement
    // character, while the rest of the text is kept as it was.
    for (const auto& c : hostile) EXPECT_EQ(window_title_for(c.name, c.title), c.want) << c.name;
    EXPECT_EQ(window_title_for("src", ""), "src \u2014 Orvane 1.0.0");
    // An empty folder name is not replaced, unlike an empty title.
    EXPECT_EQ(window_title_for("", "T"), " \u2014 T 1.0.0");
}

TEST(FailedStartToast, ShowsHowTheShellEnded) {
    const struct {
        std::optional<int> status;
        const char* text;
    } cases[] = {
        {std::nullopt, "Shell sh ended as it started"},
        {1, "Shell sh ended as it started (exit status 1)"},
        {137, "Shell sh ended as it started (exit status 137)"},
        // STATUS_DLL_NOT_FOUND, as GetExitCodeProcess's 32 bits read signed.
        {static_cast<int>(0xC0000135u), "Shell sh ended as it started (exit status 0xC0000135)"},
    };
    // A missing status drops the parenthesis; the negative value is expected in hex, the small
    // positive ones in decimal.
    for (const auto& c : cases) EXPECT_EQ(failed_start_toast("sh", c.status), c.text);
}
