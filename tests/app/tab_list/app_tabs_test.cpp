// The tab list of the App: start-up tabs, closing (by index, ended shells,
// the last tab), display names and the toast, with real shells.
#include <gtest/gtest.h>
#include <imgui.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/scoped_env.h"
#include "app/state/app.h"
#include "app/rules/folder_key.h"
#include "support/app_fixture.h"

using namespace orvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Turns off creation in set-up so each test calls `create` itself, with or without a start folder.
class AppTabs : public test::AppFixture {
protected:
    void before_create() override {
        create_in_setup_ = false;
        // Canonical form, so folders compared with the tabs' working folders are resolved paths.
        root_ = fs::canonical(home_.path());
        for (const char* d : {"home", "a", "b", "c"}) fs::create_directories(root_ / d);
        // Start-up without a start folder opens this home.
        orvane::test::set_env("HOME", (root_ / "home"));
    }
    // Four tabs in home, a, b, c.
    void four_tabs() {
        create();
        for (const char* d : {"a", "b", "c"}) ASSERT_TRUE(app->spawn_tab((root_ / d).string()));
        ASSERT_EQ(app->tabs.size(), 4u);
    }
    // Tab ids show which shell sits at each index after closes shift the list.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& t : app->tabs) out.push_back(t.tab_id);
        return out;
    }

    fs::path root_;
};

}  // namespace

TEST_F(AppTabs, StartUpOpensTheStartFolderOrTheHomeFolder) {
    create();
    ASSERT_EQ(app->tabs.size(), 1u);
    EXPECT_EQ(tab_cwd(app->tabs[0]), (root_ / "home").string());
    EXPECT_EQ(app->resolved_shell, "/bin/sh");
    // Drops the first App before the second is created.
    app.reset();

    create((root_ / "a").string());
    ASSERT_EQ(app->tabs.size(), 1u);
    EXPECT_EQ(tab_cwd(app->tabs[0]), (root_ / "a").string());
    EXPECT_EQ(app->active_tab, 0u);
}

// Four tabs, active 3: closing 2 moves the last shell to index 2, so the selection follows it
// there.
TEST_F(AppTabs, ClosingKeepsTheSelectionOnTheSameShell) {
    four_tabs();
    auto before = ids();
    app->active_tab = 3;
    Frame f;
    app->close_tab(f, 2);
    EXPECT_EQ(app->active_tab, 2u);
    EXPECT_EQ(app->tabs[2].tab_id, before[3]);

    app->active_tab = 0;
    app->close_tab(f, 0);
    EXPECT_EQ(app->active_tab, 0u);
    EXPECT_EQ(app->tabs[0].tab_id, before[1]);

    // Back to three tabs; selecting index 2 makes the closed tab the last one.
    ASSERT_TRUE(app->spawn_tab((root_ / "c").string()));
    app->active_tab = 2;
    app->close_tab(f, 2);
    EXPECT_EQ(app->active_tab, 1u) << "closing the selected last tab selects the new last one";
    app->close_tab(f, 7);
    EXPECT_EQ(app->tabs.size(), 2u) << "an index past the end does nothing";
    // Tabs remain, so none of these closes asks to close the window.
    EXPECT_FALSE(f.commands.close);
}

TEST_F(AppTabs, ClosingAnyTabDropsAnOpenRenameField) {
    four_tabs();
    app->rename = RenameField{3, "typed"};
    Frame f;
    app->close_tab(f, 0);
    EXPECT_FALSE(app->rename);
}

TEST_F(AppTabs, AnOpenCloseQuestionStaysWithItsTabOrGoesWithIt) {
    four_tabs();
    Frame f;
    app->pending_confirm = PendingConfirm::close_tab(2);
    app->close_tab(f, 3);  // after it: nothing moves
    EXPECT_EQ(app->pending_confirm, PendingConfirm::close_tab(2));
    app->close_tab(f, 0);  // before it: the question follows its tab
    EXPECT_EQ(app->pending_confirm, PendingConfirm::close_tab(1));
    app->close_tab(f, 1);  // its own tab ended: no tab is left to ask about
    EXPECT_TRUE(app->pending_confirm.is_none());
    EXPECT_EQ(app->tabs.size(), 1u);
}

// The session is recorded from the now empty tab list, replacing the old entry.
TEST_F(AppTabs, ClosingTheLastTabRecordsTheSessionAndClosesTheWindow) {
    create();
    app->config.session = {SavedTab{"/old"}};
    Frame f;
    app->close_tab(f, 0);
    EXPECT_TRUE(app->tabs.empty());
    EXPECT_TRUE(app->config.session.empty());
    EXPECT_TRUE(f.commands.close);
}

TEST_F(AppTabs, EndedShellsNextToEachOtherCloseInTheSameFrame) {
    four_tabs();
    auto before = ids();
    write_to_tab(app->tabs[1], "exit\r");
    write_to_tab(app->tabs[2], "exit\r");
    auto ended = [&](std::size_t i) { return !read_shared(app->tabs[i].shared).running; };
    // Waits up to 5 s, in 10 ms steps, for both shells to report they have ended.
    for (int i = 0; i < 500 && !(ended(1) && ended(2)); ++i) std::this_thread::sleep_for(10ms);
    Frame f;
    // True means tabs remain and the frame goes on.
    EXPECT_TRUE(app->close_ended_tabs(f));
    EXPECT_EQ(ids(), (std::vector<std::string>{before[0], before[3]}));

    write_to_tab(app->tabs[0], "exit\r");
    write_to_tab(app->tabs[1], "exit\r");
    for (int i = 0; i < 500 && !(ended(0) && ended(1)); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(app->close_ended_tabs(f)) << "no tab left: the frame ends here";
    EXPECT_TRUE(f.commands.close);
}

TEST_F(AppTabs, DisplayNameFollowsTheBoundNameOrTheFolder) {
    create((root_ / "a").string());
    EXPECT_EQ(app->tab_display_name(0), "a");
    // The trailing slash still gives this folder's key.
    app->config.tab_names[folder_key(root_.string() + "/a/")] = "Project";
    EXPECT_EQ(app->tab_display_name(0), "Project");
    EXPECT_EQ(app->active_tab_display_name(), "Project");
    // Folder names keep their case here: a name bound to another case is
    // another folder's.
    app->config.tab_names = {{folder_key(root_.string() + "/A"), "Other"}};
    EXPECT_EQ(app->tab_display_name(0), "a");
}

TEST_F(AppTabs, ABadShellShowsTheToastAndAddsNoTab) {
    create();
    app->resolved_shell = "/nonexistent/sh";
    EXPECT_FALSE(app->spawn_tab((root_ / "a").string()));
    EXPECT_EQ(app->tabs.size(), 1u);
    ASSERT_TRUE(app->toast);
    // A failed spawn leaves the list unchanged and puts the system's error text in the toast.
    EXPECT_EQ(app->toast->text, "Could not start /nonexistent/sh: No such file or directory");
}

TEST_F(AppTabs, ANewToastReplacesTheOldAndRestartsItsClock) {
    create();
    app->show_toast("first");
    // Before any frame, the toast takes the fixture's start time.
    EXPECT_EQ(app->toast->shown_at, t0);
    // Posted after a frame, a toast starts at that frame's time.
    run({}, t0 + std::chrono::seconds(2));
    app->show_toast("second");
    EXPECT_EQ(app->toast->text, "second");
    EXPECT_EQ(app->toast->shown_at, t0 + std::chrono::seconds(2));
}

TEST_F(AppTabs, ClosingATabDeletesItsHookStateFile) {
    four_tabs();
    const fs::path state = root_ / "data" / "orvane" / "claude" / app->tabs[1].tab_id;
    fs::create_directories(state.parent_path());
    std::ofstream(state) << "working";
    const fs::path other = state.parent_path() / app->tabs[2].tab_id;
    std::ofstream(other) << "idle";
    Frame f;
    app->close_tab(f, 1);
    // Only the closed tab's state file goes; another tab's file stays.
    EXPECT_FALSE(fs::exists(state));
    EXPECT_TRUE(fs::exists(other));
}
