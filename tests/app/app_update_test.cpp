// The frame update's own rules, run through App::update on a window-less
// toolkit context.
#include "app/state/app.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stdlib.h>

#include <filesystem>

#include "app/rules/frame_rules.h"
#include "support/app_fixture.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

// Gives each test a frame runner that takes only a time and a close flag, so a test can drive
// frames at chosen instants and read the commands each frame sends back.
class AppFrames : public test::AppFixture {
protected:
    // Builds the frame for now, marks whether the window asked to close, and returns it after
    // App::update has filled its commands; declaring run here hides the fixture's own run
    // overloads inside these tests.
    Frame run(Instant now, bool close_requested = false) {
        Frame f = frame_at(now);
        f.close_requested = close_requested;
        return run_frame(std::move(f));
    }
};

}  // namespace

TEST_F(AppFrames, AnIdleFrameSchedulesNothing) {
    // The first frame records the tab opened at start; its save follows.
    Frame f = run(t0 + 1s);
    // The change recorded at 1 s is still waiting to be saved, so the frame asks to be drawn again
    // after the save's wait.
    EXPECT_EQ(f.commands.repaint_after, kSavePendingRepaint);
    // 600 ms after the change at 1 s is past the half second, so this frame saves and clears
    // dirty_since.
    run(t0 + 1600ms);
    EXPECT_FALSE(app->dirty_since);
    f = run(t0 + 1900ms);
    EXPECT_FALSE(f.commands.repaint_after);
    EXPECT_FALSE(f.commands.cancel_close);
    EXPECT_FALSE(f.commands.close);
    // 1900 ms is short of the two-second poll period, so the file has not been polled since t0.
    EXPECT_EQ(app->config_polled_at, t0);
}

TEST_F(AppFrames, ToastStaysTwoAndAHalfSecondsAndKeepsFramesComing) {
    app->toast = Toast{"hello", t0};
    Frame f = run(t0 + 2s);
    ASSERT_TRUE(app->toast);
    // At 2 s the toast is still inside its 2.5 s, and the frame asks to come back to draw its end.
    EXPECT_EQ(f.commands.repaint_after, kToastRepaint);

    // Replaced: the new one counts from the first frame that draws it.
    app->toast = Toast{"second", t0 + 2s};
    // The replacement is first drawn at 4 s, so 6400 ms is 2.4 s into its time and 6600 ms is 2.6
    // s, just past it.
    run(t0 + 4s);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "second");
    run(t0 + 6400ms);
    ASSERT_TRUE(app->toast);

    f = run(t0 + 6600ms);
    EXPECT_FALSE(app->toast);
    EXPECT_FALSE(f.commands.repaint_after);
}

TEST_F(AppFrames, SaveRunsHalfASecondAfterTheFirstChange) {
    app->mark_dirty(t0);
    app->mark_dirty(t0 + 400ms);  // a later change keeps the first moment
    EXPECT_EQ(app->dirty_since, t0);
    // Only 300 ms after the first change, so the save still waits and asks for a repaint.
    Frame f = run(t0 + 300ms);
    EXPECT_EQ(f.commands.repaint_after, kSavePendingRepaint);
    EXPECT_TRUE(app->dirty_since);
    // 501 ms is past half a second from t0, although the change at 400 ms is only 101 ms old, so
    // the save runs now.
    f = run(t0 + 501ms);
    EXPECT_FALSE(app->dirty_since);
    EXPECT_FALSE(f.commands.repaint_after);
}

TEST_F(AppFrames, EarliestRepaintWinsWhenToastAndSaveBothWait) {
    app->toast = Toast{"t", t0};
    app->mark_dirty(t0);
    Frame f = run(t0 + 100ms);
    // With both waiting, the frame's repaint is the toast's.
    EXPECT_EQ(f.commands.repaint_after, kToastRepaint);
}

TEST_F(AppFrames, ConfigFileIsPolledEveryTwoSeconds) {
    // 1 ms short of two seconds, so nothing is polled yet.
    run(t0 + 1999ms);
    EXPECT_EQ(app->config_polled_at, t0);
    run(t0 + 2s);
    EXPECT_EQ(app->config_polled_at, t0 + 2s);
    // Only 1 s after the poll at 2 s, so the poll time stays.
    run(t0 + 3s);
    EXPECT_EQ(app->config_polled_at, t0 + 2s);
}

TEST_F(AppFrames, AChangeSeenByTheWatchThreadBringsTheFrameThatPolls) {
    run(t0 + 1s);     // records the tab opened at start
    run(t0 + 1600ms); // and saves it
    run(t0 + 2s);     // polls
    {
        // Sets the flag under the watch's lock, as the watch thread does when it sees the file
        // change.
        std::lock_guard g(app->config_watch->lock);
        app->config_watch->value.changed = true;
    }
    Frame f = run(t0 + 2500ms);
    // 1500 ms is what remains from 2500 ms to the next poll at 4 s, that is 2 s after the poll at
    // 2 s.
    EXPECT_EQ(f.commands.repaint_after, std::chrono::milliseconds(1500));
    f = run(t0 + 4s);
    EXPECT_EQ(app->config_polled_at, t0 + 4s);
    // The poll clears the flag, so no further repaint is asked.
    EXPECT_FALSE(read_shared(app->config_watch).changed);
    EXPECT_FALSE(f.commands.repaint_after);
}

TEST_F(AppFrames, CloseWithoutClaudeGoesAheadAndConfirmedCloseIsNeverAsked) {
    // No dialog is pending and no reason to ask, so the close request is not cancelled.
    Frame f = run(t0, true);
    EXPECT_FALSE(f.commands.cancel_close);
    EXPECT_TRUE(app->pending_confirm.is_none());

    // "Close anyway" in the close-window dialog: the window is asked to
    // close and the following request goes through.
    app->pending_confirm = PendingConfirm::close_window();
    Frame g;
    // The outcome is applied to a bare frame, whose commands then show what the dialog's answer
    // asks of the window.
    app->apply_close_confirm_outcome(g, App::ConfirmOutcome::Confirm);
    EXPECT_TRUE(g.commands.close);
    EXPECT_TRUE(app->close_confirmed);
    EXPECT_TRUE(app->pending_confirm.is_none());
    f = run(t0, true);
    EXPECT_FALSE(f.commands.cancel_close);
}

TEST_F(AppFrames, CancelOrDismissDropsTheDialogAndKeepsTheWindow) {
    for (auto outcome : {App::ConfirmOutcome::Cancel, App::ConfirmOutcome::Dismissed}) {
        app->pending_confirm = PendingConfirm::close_window();
        Frame g;
        app->apply_close_confirm_outcome(g, outcome);
        EXPECT_TRUE(app->pending_confirm.is_none());
        EXPECT_FALSE(g.commands.close);
        EXPECT_FALSE(app->close_confirmed);
    }
    app->pending_confirm = PendingConfirm::close_window();
    Frame g;
    // An undecided dialog stays pending for the next frame.
    app->apply_close_confirm_outcome(g, App::ConfirmOutcome::Undecided);
    EXPECT_EQ(app->pending_confirm, PendingConfirm::close_window());
}

TEST_F(AppFrames, CloseTabDialogForAMissingTabIsDroppedSilently) {
    app->pending_confirm = PendingConfirm::close_tab(3);  // no tab 3
    // A single frame is enough to drop the dialog for an index past the open tabs.
    run(t0);
    EXPECT_TRUE(app->pending_confirm.is_none());
}

TEST_F(AppFrames, FocusFollowsTheWindowAndDefaultsToFocused) {
    Frame f;
    f.focused = false;
    app->update_focus(f);
    EXPECT_FALSE(app->window_focused);
    // A frame that reports no focus at all counts as focused.
    f.focused.reset();
    app->update_focus(f);
    EXPECT_TRUE(app->window_focused);
}

TEST_F(AppFrames, ClearColourIsTransparentBlack) { EXPECT_EQ(app->clear_color(), (Rgba{0, 0, 0, 0})); }

TEST_F(AppFrames, WindowTitleIsSentOnlyWhenItChanges) {
    ASSERT_GT(app->tab_count(), 0u);
    const std::string name = app->tab_display_name(app->active_tab);
    // A blank title falls back to Orvane, and the padded " Work " below is shown trimmed.
    app->config.title = "  ";
    Frame f = run(t0);
    EXPECT_EQ(f.commands.title, name + " \u2014 Orvane 1.0.0");
    EXPECT_EQ(app->window_title, name + " \u2014 Orvane 1.0.0");
    // The same title in the next frame sends no title command.
    f = run(t0 + 10ms);
    EXPECT_FALSE(f.commands.title);
    app->config.title = " Work ";
    f = run(t0 + 20ms);
    EXPECT_EQ(f.commands.title, name + " \u2014 Work 1.0.0");
}

TEST_F(AppFrames, WithoutTabsTheRightPanelKeepsItsPlaceEmptyAndNoTitleIsSet) {
    app->config.show_right_panel = true;
    app->config.right_panel_width = 300;
    Frame g = frame_at(t0);
    // Closes the only tab, leaving the window with none.
    app->close_tab(g, 0);
    ASSERT_TRUE(app->tabs.empty());
    Frame f = run(t0 + 10ms);
    ImGuiWindow* panel = ImGui::FindWindowByName("##right-panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->Active);
    EXPECT_TRUE(panel->DC.ChildWindows.empty());  // no content without a tab
    // The central area still ends 300 short of 1280, where the empty panel begins.
    EXPECT_FLOAT_EQ(app->central_right, 1280 - 300);
    EXPECT_FALSE(f.commands.title);
}

TEST_F(AppFrames, EachReleaseIsAnnouncedOnce) {
    const auto announce = [](const std::string& v) {
        return "\u2b06 orvane " + v + " is available \u00b7 click \u2b06 in the sidebar to install";
    };
    replace_if_changed(app->update_info, std::optional<UpdateInfo>(UpdateInfo{"1.2.0", ""}));
    run(t0);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, announce("1.2.0"));
    app->toast.reset();
    // The same version again brings no new toast.
    run(t0 + 10ms);
    EXPECT_FALSE(app->toast) << "the same release again";
    replace_if_changed(app->update_info, std::optional<UpdateInfo>(UpdateInfo{"1.3.0", "notes"}));
    run(t0 + 20ms);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, announce("1.3.0"));
}

TEST_F(AppFrames, DraggingTheLeftPanelStopsAtItsNarrowestAndMarksDirty) {
    ASSERT_EQ(app->config.sidebar_width, 210.0f);
    // The window backend shows resize cursors, which is what lets a panel's edge be dragged.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    run(t0);
    // Clears the first frame's change so the check at the end sees only the drag's.
    app->dirty_since.reset();
    // Press on the panel's right border, drag far to the left, let go.
    const std::pair<float, int> steps[] = {{209, -1}, {209, 0}, {180, 0}, {100, 0}, {20, 0}, {20, -1}};
    Instant now = t0;
    for (auto [x, button] : steps) {
        gui_->pointer(x, 400, button);
        run(now += 16ms);
    }
    // The pointer went to 20, but the width stops at 150.
    EXPECT_EQ(app->config.sidebar_width, 150.0f);
    EXPECT_TRUE(app->dirty_since);
}
