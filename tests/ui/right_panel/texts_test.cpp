// The right panel's texts and colours for given states, under every palette
// where a palette slot is involved.
#include "ui/right_panel_texts.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::ui;

namespace {

// Remembers the active palette on construction and restores it on scope exit, so a test that
// switches palettes leaves later tests on the palette they started with.
struct PaletteGuard {
    std::size_t saved = active_palette();
    ~PaletteGuard() { set_active_palette(saved); }
};

}  // namespace

TEST(ClaudeStateLook, TextColourAndIconPerStateInEveryPalette) {
    PaletteGuard guard;
    // Each palette is made active before calling, because the expected colours come from that
    // palette's slots; Working and Idle expect the same colour in every palette.
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        set_active_palette(i);
        const Palette& p = palettes[i];
        struct Case {
            ActivityState state;
            std::string_view text;
            Rgba color;
            ClaudeIcon icon;
        } cases[] = {
            {ActivityState::Working, "Working", kClaudeOrange, ClaudeIcon::Figure},
            {ActivityState::Waiting, "Waiting for your decision", p.danger, ClaudeIcon::Mark},
            {ActivityState::Idle, "Ready", Rgba{184, 101, 74, 217}, ClaudeIcon::Mark},
            {ActivityState::NotRunning, "Not running in this tab", p.muted, ClaudeIcon::None},
        };
        for (const Case& c : cases) {
            // Names the palette and the expected text, so a failure says which pair broke.
            SCOPED_TRACE(std::string(p.name) + " / " + std::string(c.text));
            const ClaudeStateLook look = claude_state_look(c.state);
            EXPECT_EQ(look.text, c.text);
            EXPECT_EQ(look.color, c.color);
            EXPECT_EQ(look.icon, c.icon);
        }
    }
}

TEST(ClaudeSectionTexts, UpdateCaptionFollowsTheJob) {
    // The caption depends only on whether the update job runs; the running form ends in "…".
    EXPECT_EQ(update_button_caption(false), "Update Claude Code");
    EXPECT_EQ(update_button_caption(true), "Updating Claude Code\u2026");
}

TEST(PortRowTexts, LabelsUrlsAndHoverTexts) {
    // Edge values: port 0, the largest port 65535, and the largest 32-bit PID, printed whole
    // without sign or grouping.
    EXPECT_EQ(port_label(5173), ":5173");
    EXPECT_EQ(port_label(65535), ":65535");
    EXPECT_EQ(localhost_url(3000), "http://localhost:3000");
    EXPECT_EQ(open_url_hover(0), "Open http://localhost:0");
    EXPECT_EQ(kill_pid_hover(4294967295u), "Kill PID 4294967295");
}

TEST(PortRowTexts, DotIsOrangeOnlyUnderClaude) {
    PaletteGuard guard;
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        set_active_palette(i);
        // Only the last field of the port record changes between the two calls, and it alone picks
        // orange or the palette's success colour.
        EXPECT_EQ(port_dot_color({3000, 10, "node", true}), kClaudeOrange);
        EXPECT_EQ(port_dot_color({3000, 10, "node", false}), palettes[i].success);
    }
}

TEST(GitFileStatus, LetterColourAndStagedMark) {
    PaletteGuard guard;
    // Letters do not vary by palette, so one palette is enough; its slots give the expected
    // colours.
    set_active_palette(6);
    const Palette& p = palettes[6];
    struct Case {
        std::string_view status, letter;
        Rgba color;
        bool staged;
    } cases[] = {
        {"??", "U", p.success, false},
        {" M", "M", p.warning, false},
        {"M ", "M", p.warning, true},
        {"MM", "M", p.warning, true},
        {"A ", "A", p.success, true},
        {" D", "D", p.danger, false},
        {"D ", "D", p.danger, true},
        {"R ", "R", p.accent, true},
        {"AD", "D", p.danger, true},  // the D rule comes before the A rule
        {"RM", "R", p.accent, true},
        {"UU", "M", p.warning, true},
        {"", "M", p.warning, false},
        {"  ", "M", p.warning, false},
        {" ?", "M", p.warning, false},  // only exactly "??" once trimmed is untracked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status '" + std::string(c.status) + "'");
        const StatusLetter l = status_letter(c.status);
        EXPECT_EQ(l.letter, c.letter);
        EXPECT_EQ(l.color, c.color);
        // Staged holds exactly when the first character exists and is neither a blank nor '?', so
        // "UU" and "RM" count as staged while " M", "", "  " and " ?" do not; unmatched statuses
        // fall back to "M".
        EXPECT_EQ(is_staged(c.status), c.staged);
    }
}

TEST(GitHeaderTexts, ArrowsAndTotals) {
    // Ahead and behind get up and down arrows, and removed counts get the minus sign U+2212, not
    // an ASCII hyphen; 4000000000 shows that the count is printed whole.
    EXPECT_EQ(ahead_label(3), "\u21913");
    EXPECT_EQ(behind_label(12), "\u219312");
    EXPECT_EQ(added_label(0), "+0");
    EXPECT_EQ(removed_label(0), "\u22120");
    EXPECT_EQ(removed_label(4000000000u), "\u22124000000000");
}
