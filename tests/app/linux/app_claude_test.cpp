// The frame update's Claude steps on a real App with real tabs: hook state
// files written where the claude watcher reads them, a fake Claude process
// in a tab, and the end of the kill-all job. Every process here is the
// test's own; `claude` on the tabs' PATH is a stand-in that records its
// arguments.
#include "support/scoped_env.h"
#include "app/state/app.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/app_fixture.h"
#include "app/state/sidebar_host.h"
#include "support/file_text.h"
#include "watchers/claude/claude_notices.h"
#include "watchers/claude/own_processes.h"

using namespace orvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class AppClaude : public test::AppFixture {
protected:
    void before_create() override {
        root = home_.path();
        fs::create_directories(root / "bin");
        fs::create_directories(root / "work");
        std::ofstream(root / "bin" / "claude") << "#!/bin/sh\nprintf '%s' \"$*\" > \"" << (root / "claude-args").string()
                                               << "\"\n";
        ::chmod((root / "bin" / "claude").c_str(), 0755);
        orvane::test::set_env("PATH", ((root / "bin").string() + ":/usr/bin:/bin"));
        states_dir = root / "data" / "orvane" / "claude";
        start_folder_ = (root / "work").string();
    }
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_FALSE(app->tabs.empty());
    }

    Frame run(Instant now, bool focused = true) {
        Frame f = frame_at(now);
        f.focused = focused;
        return run_frame(std::move(f));
    }
    void hook(std::size_t tab, const char* word) {
        fs::create_directories(states_dir);
        std::ofstream(states_dir / app->tabs[tab].tab_id) << word;
    }
    // Runs frames until the tab shows the state (the watcher passes every 250 ms).
    bool frames_until(std::size_t tab, ActivityState want, Instant now, bool focused, Frame* last = nullptr,
                      std::chrono::milliseconds limit = 3s) {
        auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            Frame f = run(now, focused);
            if (last) *last = f;
            if (app->tabs[tab].last_activity == want) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    fs::path root, states_dir;
};

}  // namespace

TEST_F(AppClaude, BackgroundTabNoticesAndTheAttentionRequest) {
    ASSERT_TRUE(app->spawn_tab((root / "work").string()));
    app->active_tab = 0;
    const std::string name = app->tab_display_name(1);
    hook(1, "working");
    Frame f;
    ASSERT_TRUE(frames_until(1, ActivityState::Working, t0, false, &f));
    EXPECT_EQ(f.commands.repaint_after, 40ms);  // marks keep moving while Claude works
    hook(1, "waiting");
    ASSERT_TRUE(frames_until(1, ActivityState::Waiting, t0, false, &f));
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "\u2733 Claude needs you in \u201c" + name + "\u201d");
    EXPECT_TRUE(f.commands.request_attention);  // the window is not focused
    hook(1, "working");
    ASSERT_TRUE(frames_until(1, ActivityState::Working, t0, true));
    hook(1, "idle");
    app->toast.reset();
    ASSERT_TRUE(frames_until(1, ActivityState::Idle, t0, true, &f));
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "\u2733 Claude finished in \u201c" + name + "\u201d");
    EXPECT_FALSE(f.commands.request_attention);  // focused: the toast is enough
    EXPECT_FALSE(f.commands.repaint_after && *f.commands.repaint_after == 40ms);
}

TEST_F(AppClaude, WaitInTheWatchedTabIsSeenNotAnnounced) {
    hook(0, "working");
    ASSERT_TRUE(frames_until(0, ActivityState::Working, t0, true));
    hook(0, "waiting");
    ASSERT_TRUE(frames_until(0, ActivityState::Waiting, t0, true));
    EXPECT_FALSE(app->toast);
    EXPECT_TRUE(app->tabs[0].needs_you_seen);
}

TEST_F(AppClaude, ACloseRequestInTheFirstFrameAfterClaudeStartedAsksFirst) {
    hook(0, "working");
    // The watcher has the state; no frame has run since.
    auto end = Clock::now() + 3s;
    while (Clock::now() < end && !read_shared(app->claude_states).count(app->tabs[0].tab_id))
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(read_shared(app->claude_states).count(app->tabs[0].tab_id));
    Frame f = frame_at(t0);
    f.close_requested = true;
    f = run_frame(std::move(f));
    EXPECT_TRUE(f.commands.cancel_close);
    EXPECT_EQ(app->pending_confirm, PendingConfirm::close_window());
}

TEST_F(AppClaude, AHookStateWithoutClaudeIsRemovedAfterFiveSeconds) {
    hook(0, "working");
    ASSERT_TRUE(frames_until(0, ActivityState::Working, t0, true));
    run(t0 + 5s);
    EXPECT_TRUE(fs::exists(states_dir / app->tabs[0].tab_id));
    run(t0 + 5s + 1ms);
    EXPECT_FALSE(fs::exists(states_dir / app->tabs[0].tab_id));
    EXPECT_TRUE(frames_until(0, ActivityState::NotRunning, t0 + 6s, true));  // back to the guess
}

TEST_F(AppClaude, AnOrphanedStateSchedulesTheFrameThatDropsItAndTheCloseQuestionEndsWithIt) {
    hook(0, "idle");
    // The first frame that sees the state without a Claude process starts
    // the timer and asks for the frame in which it runs out, nothing sooner.
    ASSERT_TRUE(frames_until(0, ActivityState::Idle, t0, true));
    app->dirty_since.reset();  // no pending save asks for frames of its own
    Frame f = run(t0);
    ASSERT_TRUE(f.commands.repaint_after);
    EXPECT_GT(*f.commands.repaint_after, 5000ms);
    EXPECT_LE(*f.commands.repaint_after, 5002ms);
    app->dirty_since.reset();
    f = run(t0 + 2s);
    ASSERT_TRUE(f.commands.repaint_after);
    EXPECT_GT(*f.commands.repaint_after, 3000ms);
    EXPECT_LE(*f.commands.repaint_after, 3002ms);
    // Until the rule drops it, the state may be a Claude the port watcher has
    // not seen yet: the row, the tab close and the window close all say so.
    EXPECT_TRUE(app->tab_runs_claude(0));
    Frame close = frame_at(t0 + 3s);
    close.close_requested = true;
    close = run_frame(std::move(close));
    EXPECT_TRUE(close.commands.cancel_close);
    EXPECT_EQ(app->pending_confirm, PendingConfirm::close_window());
    // The frame that removes the file counts no Claude, so the question is
    // not shown with a count of 0: the close goes ahead.
    close = run(t0 + 5s + 1ms);
    EXPECT_FALSE(fs::exists(states_dir / app->tabs[0].tab_id));
    EXPECT_EQ(app->tabs[0].status.activity, ActivityState::NotRunning);
    EXPECT_EQ(app->tabs_running_claude(), 0u);
    EXPECT_TRUE(app->pending_confirm.is_none());
    EXPECT_TRUE(close.commands.close);
    EXPECT_TRUE(app->close_confirmed);
}

TEST_F(AppClaude, BothCloseQuestionsReadTheFramesStatusAndAreNotShownOnceNoClaudeIsLeft) {
    ASSERT_TRUE(app->spawn_tab((root / "work").string()));
    hook(0, "idle");
    ASSERT_TRUE(frames_until(0, ActivityState::Idle, t0, true));
    EXPECT_TRUE(app->tabs[0].status.claude_running());
    EXPECT_FALSE(app->tabs[1].status.claude_running());
    // The window close asks, with the count the dialog shows.
    Frame close = frame_at(t0);
    close.close_requested = true;
    close = run_frame(std::move(close));
    EXPECT_TRUE(close.commands.cancel_close);
    ASSERT_EQ(app->pending_confirm, PendingConfirm::close_window());
    EXPECT_EQ(app->tabs_running_claude(), 1u);
    // Claude ends (its last hook deletes the file) while the dialog is open:
    // the first frame that finds no Claude closes instead of asking about 0 tabs.
    fs::remove(states_dir / app->tabs[0].tab_id);
    Frame last;
    ASSERT_TRUE(frames_until(0, ActivityState::NotRunning, t0, true, &last));
    EXPECT_TRUE(last.commands.close);
    EXPECT_TRUE(app->close_confirmed);
    EXPECT_TRUE(app->pending_confirm.is_none());

    // The same for the tab close: asked while Claude runs, done once it has gone.
    app->close_confirmed = false;
    hook(0, "working");
    ASSERT_TRUE(frames_until(0, ActivityState::Working, t0, true));
    Frame f = frame_at(t0);
    carry_out_row_word(*app, f, 0, ui::RowWord::Close);
    ASSERT_EQ(app->pending_confirm, PendingConfirm::close_tab(0));
    run(t0);
    ASSERT_EQ(app->tabs.size(), 2u);  // still asking
    fs::remove(states_dir / app->tabs[0].tab_id);
    auto end = Clock::now() + 3s;
    while (Clock::now() < end && app->tabs.size() == 2) {
        run(t0);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(app->tabs.size(), 1u);
    EXPECT_TRUE(app->pending_confirm.is_none());
    EXPECT_FALSE(app->close_confirmed);
}

TEST_F(AppClaude, TheRealHookCommandInATabMovesItToWorking) {
    write_to_tab(app->tabs[0], std::string("'") + ORVANE_BINARY + "' hook working\r");
    const fs::path file = states_dir / app->tabs[0].tab_id;
    auto end = Clock::now() + 10s;
    while (Clock::now() < end && !fs::exists(file)) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(frames_until(0, ActivityState::Working, t0, true, nullptr, 5s));
    EXPECT_EQ(test::file_text(file), "working");
}

TEST_F(AppClaude, AFakeClaudeInATabIsFoundThroughItsProcessTree) {
    fs::create_directories(root / "fake");
    fs::copy_file("/bin/sleep", root / "fake" / "claude");
    EXPECT_EQ(app->tab_activity(0), ActivityState::NotRunning);
    write_to_tab(app->tabs[0], "'" + (root / "fake" / "claude").string() + "' 30 &\r");
    auto end = Clock::now() + 8s;  // the port watcher passes every 1.5 s
    while (Clock::now() < end && !app->tab_runs_claude(0)) {
        run(t0);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(app->tab_runs_claude(0));
    EXPECT_EQ(app->tabs_running_claude(), 1u);
    EXPECT_TRUE(read_shared(app->claude_tab_pids).count(*app->tabs[0].child_pid));
}

TEST_F(AppClaude, TheKillAllJobEndsWithAFreshTabRunningClaudeUpdate) {
    hook(0, "working");
    // The job only ever sees this test's own processes.
    app->kill_all_source = test::own_descendants();
    app->kill_all_killer = [](std::uint32_t, std::uint64_t) {};
    app->confirm_claude_update = true;
    app->apply_claude_update_outcome(App::ConfirmOutcome::Confirm);
    EXPECT_FALSE(app->confirm_claude_update);
    ASSERT_TRUE(app->kill_all_job);
    EXPECT_EQ(app->toast->text, "\u2733 Closing every Claude session\u2026");
    auto end = Clock::now() + 5s;
    while (Clock::now() < end && !read_shared(*app->kill_all_job)) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(read_shared(*app->kill_all_job));
    EXPECT_EQ(read_shared(*app->kill_all_job), (KillAllReport{0, 0}));

    // A finished job with a survivor, as the frame sees it.
    app->kill_all_job = make_shared_cell<std::optional<KillAllReport>>(KillAllReport{2, 1});
    run(t0);
    EXPECT_FALSE(app->kill_all_job);
    EXPECT_FALSE(fs::exists(states_dir / app->tabs[0].tab_id));
    ASSERT_EQ(app->tabs.size(), 2u);
    EXPECT_EQ(app->active_tab, 1u);
    EXPECT_EQ(app->toast->text, kill_all_toast({2, 1}));
    end = Clock::now() + 10s;
    while (Clock::now() < end && test::file_text(root / "claude-args") != "update") std::this_thread::sleep_for(20ms);
    EXPECT_EQ(test::file_text(root / "claude-args"), "update");
}

TEST_F(AppClaude, EnablingTheHooksSetsTheFlagAndToasts) {
    EXPECT_FALSE(app->hooks_installed);
    app->enable_claude_hooks();
    EXPECT_TRUE(app->hooks_installed);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text,
              "Claude integration enabled in " + (root / ".claude" / "settings.json").string() +
                  " (restart running Claude sessions)");
}
