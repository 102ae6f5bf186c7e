/*
 * Tests the actions an App runs from the command table, the toolbar, keyboard shortcuts and the
 * tab rows' context words. Each test checks the state the action leaves in the App fixture: font
 * size, flags, tabs, the rename field, toasts, the clipboard and the dirty mark. Most tests build
 * a Frame at t0 and call run_action or carry_out_row_word directly. The few that call run feed key
 * events, so the shortcut scan picks the action. The folder tests put shell scripts first on PATH
 * or change the working directory, and set both back at their ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/scoped_env.h"
#include "app/rules/command_table.h"
#include "app/rules/folder_key.h"
#include "app/state/side_panel.h"
#include "app/state/sidebar_host.h"
#include "platform/system.h"
#include "support/app_fixture.h"
#include "support/file_text.h"

using namespace orvane;

using Actions = orvane::test::AppFixture;

// Each case starts from a font size, runs one zoom action and expects the result held within
// 8..40. 39.5 plus one is 40.5 and stops at 40, 8.5 minus one is 7.5 and stops at 8, and ResetZoom
// gives 14 from any size. The dirty mark is cleared first, so every case, even one that leaves the
// size unchanged, must set it to t0.
TEST_F(Actions, ZoomStaysBetweenEightAndFortyAndAlwaysMarksDirty) {
    struct Case {
        float from;
        Action action;
        float want;
    };
    const Case cases[] = {
        {40, Action::ZoomIn, 40}, {39.5f, Action::ZoomIn, 40}, {8.5f, Action::ZoomOut, 8},
        {8, Action::ZoomOut, 8},  {14, Action::ZoomIn, 15},    {30, Action::ResetZoom, 14},
    };
    for (const Case& c : cases) {
        app->config.font_size = c.from;
        app->dirty_since.reset();
        Frame f = frame_at(t0);
        app->run_action(f, c.action);
        EXPECT_EQ(app->config.font_size, c.want) << c.from;
        EXPECT_EQ(app->dirty_since, t0);
    }
}

// TogglePanel flips the right panel and marks the config dirty; ToggleSettings and TogglePalette
// flip their state on each call. Closing the palette drops its query and selection, so reopening
// it after "abc" on row 3 starts again from an empty query on row 0.
TEST_F(Actions, TogglesFlipTheirFlags) {
    Frame f = frame_at(t0);
    const bool panel = app->config.show_right_panel;
    app->run_action(f, Action::TogglePanel);
    EXPECT_EQ(app->config.show_right_panel, !panel);
    EXPECT_TRUE(app->dirty_since);
    app->run_action(f, Action::ToggleSettings);
    EXPECT_TRUE(app->settings_open);
    app->run_action(f, Action::ToggleSettings);
    EXPECT_FALSE(app->settings_open);
    app->run_action(f, Action::TogglePalette);
    ASSERT_TRUE(app->palette);
    app->palette->query = "abc";
    app->palette->selected = 3;
    app->run_action(f, Action::TogglePalette);
    EXPECT_FALSE(app->palette);
    app->run_action(f, Action::TogglePalette);
    ASSERT_TRUE(app->palette);
    EXPECT_EQ(app->palette->query, "");
    EXPECT_EQ(app->palette->selected, 0u);
}

// A kill_all_job cell that is set, even one holding no report yet, keeps the update action from
// raising its confirmation; once the cell is reset, the same action raises it.
TEST_F(Actions, UpdateClaudeCodeAsksOnlyWhileNoJobRuns) {
    Frame f = frame_at(t0);
    app->kill_all_job = make_shared_cell<std::optional<KillAllReport>>();
    app->run_action(f, Action::UpdateClaudeCode);
    EXPECT_FALSE(app->confirm_claude_update);
    app->kill_all_job.reset();
    app->run_action(f, Action::UpdateClaudeCode);
    EXPECT_TRUE(app->confirm_claude_update);
}

// With the tab list emptied, every tab-bound action, and None, must change nothing: the active
// index stays 0 and no rename field, confirmation or toast appears. GoToTab is checked apart
// because it takes an argument, here 7, which names no tab.
TEST_F(Actions, TabActionsWithoutTabsChangeNothing) {
    app->tabs.clear();
    Frame f = frame_at(t0);
    for (Action a : {Action::DuplicateTab, Action::CloseTab, Action::RenameTab, Action::NextTab, Action::PrevTab,
                     Action::ClearScrollback, Action::CopyFolderPath, Action::OpenInExplorer, Action::OpenInVsCode,
                     Action::None}) {
        app->run_action(f, a);
        EXPECT_EQ(app->active_tab, 0u);
        EXPECT_FALSE(app->rename);
        EXPECT_TRUE(app->pending_confirm.is_none());
        EXPECT_FALSE(app->toast);
    }
    app->run_action(f, Action::GoToTab, 7);
    EXPECT_EQ(app->active_tab, 0u);
}

// A dirty mark set just before OpenConfigFile is gone afterwards, so the action saves the config
// as part of its work.
TEST_F(Actions, OpenConfigFileSavesFirst) {
    Frame f = frame_at(t0);
    app->mark_dirty(t0);
    app->run_action(f, Action::OpenConfigFile);
    EXPECT_FALSE(app->dirty_since);
}

// Pins the palette's row order by index. Every row carries argument 0, row 6 (PrevTab) shows its
// shortcut, row 12 (CopyFolderPath) shows none, and the last row's label embeds the host from
// update_service_host, which must not be empty.
TEST(CommandTable, TwentyOneRowsInPaletteOrder) {
    const auto t = command_table();
    ASSERT_EQ(t.size(), 21u);
    const Action order[] = {Action::ToggleSettings, Action::NewTab, Action::DuplicateTab, Action::CloseTab,
                            Action::RenameTab, Action::NextTab, Action::PrevTab, Action::TogglePanel,
                            Action::ZoomIn, Action::ZoomOut, Action::ResetZoom, Action::ClearScrollback,
                            Action::CopyFolderPath, Action::OpenInExplorer, Action::OpenInVsCode,
                            Action::OpenConfigFile, Action::ImportConfig, Action::ExportConfig,
                            Action::EnableClaudeHooks, Action::UpdateClaudeCode, Action::InstallUpdate};
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].action, order[i]) << i;
        EXPECT_EQ(t[i].argument, 0u);
    }
    EXPECT_EQ(t[6].hint, "Ctrl+Shift+Tab");
    EXPECT_EQ(t[12].hint, "");
    EXPECT_EQ(t[20].label, "Install the latest orvane (" + update_service_host() + ")");
    EXPECT_FALSE(update_service_host().empty());
}

// host_of_url drops the scheme, any user:password@ part, the port, the path, the query and the
// fragment. An IPv6 literal keeps its brackets, and an address with no scheme still yields its
// host.
TEST(CommandTable, HostOfAnAddress) {
    EXPECT_EQ(host_of_url("https://updates.example.com"), "updates.example.com");
    EXPECT_EQ(host_of_url("https://u:p@example.com:8443/base?x#y"), "example.com");
    EXPECT_EQ(host_of_url("https://[::1]:9/x"), "[::1]");
    EXPECT_EQ(host_of_url("example.org/path"), "example.org");
}

// Each toolbar choice maps to the action of the same name, and None maps to Action::None.
TEST(SidebarHost, ToolbarButtonsRunTheirActions) {
    EXPECT_EQ(toolbar_action(ui::ToolbarChoice::NewTab), Action::NewTab);
    EXPECT_EQ(toolbar_action(ui::ToolbarChoice::ToggleSettings), Action::ToggleSettings);
    EXPECT_EQ(toolbar_action(ui::ToolbarChoice::InstallUpdate), Action::InstallUpdate);
    EXPECT_EQ(toolbar_action(ui::ToolbarChoice::UpdateClaudeCode), Action::UpdateClaudeCode);
    EXPECT_EQ(toolbar_action(ui::ToolbarChoice::ImportConfig), Action::ImportConfig);
    EXPECT_EQ(toolbar_action(ui::ToolbarChoice::ExportConfig), Action::ExportConfig);
    EXPECT_EQ(toolbar_action(ui::ToolbarChoice::None), Action::None);
}

// git_summary looks the folder up by its exact text, so a lowercase drive letter finds nothing,
// and an entry built as GitStatus{} yields no summary. The work entry gives its branch and counts
// both listed files, one modified and one untracked, giving changed_files 2.
TEST(SidebarHost, GitLineOnlyForARepositoryUnderTheExactFolderText) {
    GitStatusMap git;
    git["C:\\work"] = GitStatus{"main", {{" M", "a"}, {"??", "b"}}, 0, 0, 0, 0, true};
    git["C:\\plain"] = GitStatus{};
    const auto s = git_summary(git, "C:\\work");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->branch, "main");
    EXPECT_EQ(s->changed_files, 2u);
    EXPECT_FALSE(git_summary(git, "c:\\work"));
    EXPECT_FALSE(git_summary(git, "C:\\plain"));
}

// panel_fill scales every channel, alpha included, by the opacity held within 0..1. At 0.5 the
// colour 0x64c8ff becomes 50, 100 and 128 (127.5 rounds to 128) with alpha 128. At 2.0 the colour
// stays whole, and at -1 it becomes fully transparent black.
TEST(SidebarHost, PanelFillIsThePanelColourTimesTheOpacity) {
    EXPECT_EQ(panel_fill(rgb(0x06060e), 1.0f), rgb(0x06060e));
    EXPECT_EQ(panel_fill(rgb(0x64c8ff), 0.5f), (Rgba{50, 100, 128, 128}));
    EXPECT_EQ(panel_fill(rgb(0x64c8ff), 2.0f), rgb(0x64c8ff));
    EXPECT_EQ(panel_fill(rgb(0x64c8ff), -1.0f), (Rgba{0, 0, 0, 0}));
}

// CancelRename just closes the field. The tab list is emptied first, so the later commit for index
// 3 names no tab.
TEST_F(Actions, RowWordsForTheRenameField) {
    app->tabs.clear();
    Frame f = frame_at(t0);
    app->rename = RenameField{0, "x"};
    carry_out_row_word(*app, f, 0, ui::RowWord::CancelRename);
    EXPECT_FALSE(app->rename);
    // A commit for a tab that is gone closes the field and binds nothing.
    app->rename = RenameField{3, "Backend"};
    carry_out_row_word(*app, f, 3, ui::RowWord::CommitRename);
    EXPECT_FALSE(app->rename);
    EXPECT_TRUE(app->config.tab_names.empty());
    EXPECT_TRUE(app->tab_name_edits.empty());
}

namespace {

// The App starts with one tab in the default folder; these tests open more
// and point their folders where they need them.
class TabActions : public orvane::test::AppFixture {
protected:
    // Sets the working folder the tab reports, under the lock of its shared state; the folder
    // actions, DuplicateTab and RenameTab read the folder from there, as the tests below show.
    void set_folder(std::size_t i, const std::string& folder) {
        std::lock_guard g(app->tabs[i].shared->lock);
        app->tabs[i].shared->value.working_folder = folder;
    }
    // Runs NewTab until there are n tabs; each added tab becomes active, so after adding the
    // active index is n - 1.
    void open_tabs(std::size_t n) {
        Frame f = frame_at(t0);
        while (app->tabs.size() < n) app->run_action(f, Action::NewTab);
        ASSERT_EQ(app->tabs.size(), n);
    }
};

}  // namespace

// With one tab, both NextTab and PrevTab keep index 0. With three tabs the newest (2) is active:
// NextTab wraps from 2 to 0 and PrevTab wraps back from 0 to 2. GoToTab 1 selects index 1, and
// GoToTab 7 names no tab and changes nothing.
TEST_F(TabActions, NewTabIsAppendedAndSelectedAndNextPrevWrap) {
    ASSERT_EQ(app->tabs.size(), 1u);
    Frame f = frame_at(t0);
    app->run_action(f, Action::NextTab);
    app->run_action(f, Action::PrevTab);
    EXPECT_EQ(app->active_tab, 0u);  // one tab: both leave it selected
    open_tabs(3);
    EXPECT_EQ(app->active_tab, 2u);
    app->run_action(f, Action::NextTab);
    EXPECT_EQ(app->active_tab, 0u);
    app->run_action(f, Action::PrevTab);
    EXPECT_EQ(app->active_tab, 2u);
    app->run_action(f, Action::GoToTab, 1);
    EXPECT_EQ(app->active_tab, 1u);
    app->run_action(f, Action::GoToTab, 7);
    EXPECT_EQ(app->active_tab, 1u);
}

// DuplicateTab appends a tab, selects it and starts it in the folder the active tab reports,
// created under the fixture's home first.
TEST_F(TabActions, DuplicateOpensTheActiveTabsCurrentFolder) {
    const std::string here = home_.str() + "/proj";
    std::filesystem::create_directories(here);
    set_folder(0, here);
    Frame f = frame_at(t0);
    app->run_action(f, Action::DuplicateTab);
    ASSERT_EQ(app->tabs.size(), 2u);
    EXPECT_EQ(app->active_tab, 1u);
    EXPECT_EQ(tab_cwd(app->tabs[1]), here);
}

// Closing the active tab, the last of two, with no activity set on it removes the tab at once
// without a confirmation, and the selection moves to the remaining index 0.
TEST_F(TabActions, CloseTabWithoutClaudeClosesAtOnce) {
    open_tabs(2);
    Frame f = frame_at(t0);
    app->run_action(f, Action::CloseTab);
    EXPECT_EQ(app->tabs.size(), 1u);
    EXPECT_TRUE(app->pending_confirm.is_none());
    EXPECT_EQ(app->active_tab, 0u);
}

// RenameTab opens the field on the active tab, with the folder's last component as its text.
// Running it again on another tab replaces the field, dropping the text typed into the first one.
TEST_F(TabActions, RenameOpensOnTheActiveTabAndMovesThere) {
    open_tabs(2);
    set_folder(0, "C:/Work/api");
    set_folder(1, "C:/Work/web");
    Frame f = frame_at(t0);
    app->run_action(f, Action::GoToTab, 0);
    app->run_action(f, Action::RenameTab);
    ASSERT_TRUE(app->rename);
    EXPECT_EQ(app->rename->index, 0u);
    EXPECT_EQ(app->rename->text, "api");
    app->rename->text = "typed";
    app->run_action(f, Action::GoToTab, 1);
    app->run_action(f, Action::RenameTab);
    EXPECT_EQ(app->rename->index, 1u);
    EXPECT_EQ(app->rename->text, "web");
}

// Ctrl+9 selects the last tab whatever the count (index 2 of three). Ctrl+6 names a sixth tab that
// does not exist and leaves the selection alone. Two F2 presses in one frame open a single rename
// field, on the active tab 2.
TEST_F(TabActions, F2TwiceInOneFrameOpensOneFieldAndCtrlNineSelectsTheLastTab) {
    open_tabs(3);
    platform::InputEvents in;
    in.push_key(platform::keys::Num0 + 9, 0, platform::KeyAction::Press, platform::mods::Control);
    app->active_tab = 0;
    run(std::move(in));
    EXPECT_EQ(app->active_tab, 2u);
    platform::InputEvents six;
    six.push_key(platform::keys::Num0 + 6, 0, platform::KeyAction::Press, platform::mods::Control);
    run(std::move(six));
    EXPECT_EQ(app->active_tab, 2u);
    platform::InputEvents f2;
    f2.push_key(platform::keys::F1 + 1, 0, platform::KeyAction::Press, 0);
    f2.push_key(platform::keys::F1 + 1, 0, platform::KeyAction::Press, 0);
    run(std::move(f2));
    ASSERT_TRUE(app->rename);
    EXPECT_EQ(app->rename->index, 2u);
}

// Ctrl+Shift+T in a full frame reaches NewTab: a second tab appears and is selected.
TEST_F(TabActions, CtrlShiftTOpensASecondTab) {
    run(press(platform::keys::letter('T'), platform::mods::Control | platform::mods::Shift));
    EXPECT_EQ(app->tabs.size(), 2u);
    EXPECT_EQ(app->active_tab, 1u);
}

// The name is trimmed and stored under folder_key of the folder. Both spellings of C:\Work\api
// reach that key, so tab 1 shows the name too. Committing only spaces on tab 1 removes the
// binding, and the notice names that tab's folder as written, trailing slash and all.
TEST_F(TabActions, RenameCommitBindsTheTrimmedNameToTheFolderKeyAndSaves) {
    open_tabs(2);
    set_folder(0, "C:\\Work\\api");
    set_folder(1, "C:/Work/api/");  // the same folder in another form
    Frame f = frame_at(t0);
    app->rename = RenameField{0, "  Backend  "};
    carry_out_row_word(*app, f, 0, ui::RowWord::CommitRename);
    EXPECT_FALSE(app->rename);
    EXPECT_EQ(app->config.tab_names.at(folder_key("C:\\Work\\api")), "Backend");
    EXPECT_TRUE(app->tab_name_edits.empty());  // a successful save has written the edit
    EXPECT_EQ(app->tab_display_name(1), "Backend");  // bound to the folder, not the tab
    EXPECT_FALSE(app->dirty_since);                   // saved at once
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "C:\\Work\\api is now \u201cBackend\u201d \u2014 saved");

    app->rename = RenameField{1, "   "};
    carry_out_row_word(*app, f, 1, ui::RowWord::CommitRename);
    EXPECT_TRUE(app->config.tab_names.empty());
    EXPECT_TRUE(app->tab_name_edits.empty());  // a successful save has written the edit
    EXPECT_EQ(app->toast->text, "Name removed for C:/Work/api/");
}

// CopyPath first selects the row's tab, then copies its folder to the clipboard and reports it in
// a toast. Select moves to its row, and Rename opens the field on its row without moving the
// selection. Close on row 0 removes that tab, leaving the other one at index 0. A row index with
// no tab is ignored.
TEST_F(TabActions, ContextMenuWordsActOnTheirRowsTab) {
    open_tabs(2);
    const std::string a = (home_ / "a").string();
    std::filesystem::create_directories(a);
    set_folder(0, a);
    app->active_tab = 1;
    Frame f = frame_at(t0);
    carry_out_row_word(*app, f, 0, ui::RowWord::CopyPath);
    EXPECT_EQ(app->active_tab, 0u);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "Copied " + a);
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), a);
    carry_out_row_word(*app, f, 1, ui::RowWord::Select);
    EXPECT_EQ(app->active_tab, 1u);
    carry_out_row_word(*app, f, 0, ui::RowWord::Rename);
    EXPECT_EQ(app->active_tab, 1u);
    ASSERT_TRUE(app->rename);
    EXPECT_EQ(app->rename->index, 0u);
    // "close" on a tab without Claude closes it without changing the active tab first.
    carry_out_row_word(*app, f, 0, ui::RowWord::Close);
    EXPECT_EQ(app->tabs.size(), 1u);
    EXPECT_EQ(app->active_tab, 0u);
    carry_out_row_word(*app, f, 5, ui::RowWord::Close);  // names no tab
    EXPECT_EQ(app->tabs.size(), 1u);
}

// For Working, Waiting and Idle alike, Close on row 0 only raises close_tab(0) for confirmation:
// both tabs stay, and the selection stays on tab 1, the newest from open_tabs. The confirmation is
// reset before each state so each one is checked on its own.
TEST_F(TabActions, CloseWordAsksFirstWhileClaudeIsActiveInTheTab) {
    open_tabs(2);
    Frame f = frame_at(t0);
    for (ActivityState a : {ActivityState::Working, ActivityState::Waiting, ActivityState::Idle}) {
        app->tabs[0].status.activity = a;
        app->pending_confirm = PendingConfirm::none();
        carry_out_row_word(*app, f, 0, ui::RowWord::Close);
        EXPECT_EQ(app->pending_confirm, PendingConfirm::close_tab(0));
        EXPECT_EQ(app->tabs.size(), 2u);
        EXPECT_EQ(app->active_tab, 1u);  // the active tab stays
    }
}

// A 61-character folder is cut in the notice to an ellipsis and its last 39 characters, so the end
// of the path stays visible.
TEST_F(TabActions, RenameNoticeElidesLongFolders) {
    const std::string longf = "/" + std::string(60, 'd');
    set_folder(0, longf);
    Frame f = frame_at(t0);
    app->rename = RenameField{0, ""};
    carry_out_row_word(*app, f, 0, ui::RowWord::CommitRename);
    EXPECT_EQ(app->toast->text, "Name removed for \u2026" + std::string(39, 'd'));
}

// The script named code, first on PATH, writes its working directory and arguments to a file; the
// expected text shows the command runs inside the tab's folder with the argument ".". The test
// polls that file up to 500 times at 10 ms, since the command finishes after run_action returns. A
// folder that no longer exists gives the not-found notice.
TEST_F(TabActions, OpenInVsCodeRunsCodeInTheTabsFolderOrSaysItIsMissing) {
    // A stand-in `code` that records where it ran and with what.
    const auto bin = home_ / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(home_ / "proj");
    std::ofstream(bin / "code") << "#!/bin/sh\nprintf '%s %s' \"$PWD\" \"$*\" > '" << (home_ / "ran").string() << "'\n";
    std::filesystem::permissions(bin / "code", std::filesystem::perms::owner_all);
    const std::string path = platform::get_env("PATH").value_or("/usr/bin:/bin");
    orvane::test::set_env("PATH", (bin.string() + ":" + path));

    Frame f = frame_at(t0);
    set_folder(0, (home_ / "proj").string());
    app->run_action(f, Action::OpenInVsCode);
    EXPECT_FALSE(app->toast);
    for (int i = 0; i < 500 && test::file_text(home_ / "ran").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::file_text(home_ / "ran"), (home_ / "proj").string() + " .");

    set_folder(0, (home_ / "gone").string());  // the folder no longer exists
    app->run_action(f, Action::OpenInVsCode);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "VS Code (`code`) not found in PATH");
    orvane::test::set_env("PATH", path);
}

// Output decides the tab's folder, so the folder actions hand it on only when
// it is an existing directory named plainly: never a web address, a relative
// path or a name with a line break that a paste would submit.
TEST_F(TabActions, FolderActionsHandOnOnlyAnExistingPlainFolder) {
    // An xdg-open script on PATH records the path it is asked to open. The working directory moves
    // to home, so the relative name proj names a real folder and is still refused.
    const auto bin = home_ / "bin";
    std::filesystem::create_directories(bin);
    const std::string ran = (home_ / "opened").string();
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << ran << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = platform::get_env("PATH").value_or("/usr/bin:/bin");
    orvane::test::set_env("PATH", (bin.string() + ":" + path));
    std::filesystem::create_directories(home_ / "line\nbreak");
    std::filesystem::create_directories(home_ / "proj");
    std::ofstream(home_ / "a-file") << "x";
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(home_.path());

    Frame f = frame_at(t0);
    // The refused folders are a web address, a name with a line break, a relative name, a plain
    // file, an empty string and a missing folder. For each one, CopyFolderPath leaves the
    // clipboard at "before" and gives no toast, and OpenInVsCode gives the not-found notice.
    for (const std::string& bad : {std::string("https://example.com/x"), (home_ / "line\nbreak").string(), std::string("proj"),
                                  (home_ / "a-file").string(), std::string(), (home_ / "gone").string()}) {
        set_folder(0, bad);
        ImGui::SetClipboardText("before");
        app->toast.reset();
        app->run_action(f, Action::CopyFolderPath);
        EXPECT_STREQ(ImGui::GetClipboardText(), "before") << bad;
        EXPECT_FALSE(app->toast) << bad;
        app->run_action(f, Action::OpenInExplorer);
        app->run_action(f, Action::OpenInVsCode);
        ASSERT_TRUE(app->toast) << bad;
        EXPECT_EQ(app->toast->text, "VS Code (`code`) not found in PATH");
    }
    // Waits 200 ms so that a launch of xdg-open for any refused folder would have had time to
    // write its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(ran)) << test::file_text(ran);

    // A plain existing folder is copied as written, and OpenInExplorer hands it to xdg-open,
    // polled for up to 5 s.
    set_folder(0, (home_ / "proj").string());
    app->run_action(f, Action::CopyFolderPath);
    EXPECT_EQ(ImGui::GetClipboardText(), (home_ / "proj").string());
    app->run_action(f, Action::OpenInExplorer);
    for (int i = 0; i < 500 && test::file_text(ran).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::file_text(ran), (home_ / "proj").string());
    // A TAB in a folder's name is just a character of it.
    std::filesystem::create_directories(home_ / "a\tb");
    set_folder(0, (home_ / "a\tb").string());
    app->run_action(f, Action::CopyFolderPath);
    EXPECT_EQ(ImGui::GetClipboardText(), (home_ / "a\tb").string());
    orvane::test::set_env("PATH", path);
    std::filesystem::current_path(old_cwd);
}
