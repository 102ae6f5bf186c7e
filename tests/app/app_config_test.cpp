// The configuration through the application's own start-up and exit: the
// file is read, the palette chosen and applied, and the exit save records
// the open tabs without touching a file this build cannot read.
#include <gtest/gtest.h>
#include <imgui.h>
#include <stdlib.h>

#include <fstream>
#include <cctype>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/state/app.h"
#include "support/app_fixture.h"
#include "support/file_text.h"

using namespace orvane;

namespace {

class AppConfig : public test::AppFixture {
protected:
    void before_create() override {
        create_in_setup_ = false;
        std::filesystem::create_directories(file_.parent_path());
    }
    void start() { create(home_.str()); }

    std::filesystem::path file_ = home_ / "config/orvane/config.toml";
};

TEST_F(AppConfig, StartReadsTheFileAndExitRecordsTheTabs) {
    std::ofstream(file_) << "palette = ' ember'\ntitle = 'orvane'\n[tab_names]\n'c:\\x' = 'X'\n";
    start();
    EXPECT_EQ(app->config.title, "Orvane");
    EXPECT_EQ(app->config.palette, " ember");  // the setting is never rewritten
    EXPECT_EQ(active_palette(), 4u);
    const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    EXPECT_EQ(int(bg.x * 255 + 0.5f), palettes[4].surface.r);
    EXPECT_FALSE(app->toast);
    ASSERT_EQ(app->tabs.size(), 1u);

    app->on_exit();
    auto saved = parse_config(test::file_text(file_));
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(saved.value->title, "Orvane");
    EXPECT_EQ(saved.value->tab_names, (TabNames{{"c:\\x", "X"}}));
    ASSERT_EQ(saved.value->session.size(), 1u);
    EXPECT_EQ(saved.value->session[0].cwd, home_.str());
}

TEST_F(AppConfig, NewerFileIsBackedUpAnnouncedAndLeftAlone) {
    const std::string newer = "config_version = 7\n";
    std::ofstream(file_) << newer;
    start();
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text.rfind("Config not loaded (written by a newer orvane (config v7, this build reads "
                                      "up to v1)). Backup: ",
                                      0),
              0u)
        << app->toast->text;
    app->on_exit();
    EXPECT_EQ(test::file_text(file_), newer);
    // The refusal joins the load message while that shows, or replaces it.
    EXPECT_NE(app->toast->text.find("Config not saved: file on disk unreadable by this version ("), std::string::npos)
        << app->toast->text;
}

// The saved session with three tabs in a, b and c, and a selection past its end.
class AppSession : public AppConfig {
protected:
    void before_create() override {
        AppConfig::before_create();
        std::ofstream out(file_);
        out << "active_tab = 7\n";
        for (const char* d : {"a", "b", "c"}) {
            std::filesystem::create_directories(home_ / d);
            out << "[[session]]\ncwd = '" << (home_ / d).string() << "'\n";
        }
    }
    static std::vector<std::string> saved_folders(const Config& c) {
        std::vector<std::string> out;
        for (const auto& t : c.session) out.push_back(t.cwd);
        return out;
    }
    std::vector<std::string> folders() const {
        std::vector<std::string> out;
        for (const auto& t : app->tabs) out.push_back(tab_cwd(t));
        return out;
    }
    const std::vector<std::string> saved{(home_ / "a").string(), (home_ / "b").string(), (home_ / "c").string()};
};

TEST_F(AppSession, RestoresTheTabsClampsTheSelectionAndExitWritesThemBack) {
    create();
    EXPECT_EQ(folders(), saved);
    EXPECT_EQ(app->active_tab, 2u);

    app->on_exit();  // nothing else changed: the tabs are written all the same
    auto written = parse_config(test::file_text(file_));
    ASSERT_TRUE(written) << written.error;
    EXPECT_EQ(saved_folders(*written.value), saved);
    EXPECT_EQ(written.value->active_tab, 2u);
}

TEST_F(AppSession, StartFolderSelectsTheRestoredTabWithItsKeyOrOpensANewLastTab) {
    // A trailing slash: the same folder key as b (a backslash would be part
    // of a folder's name here).
    create(home_.str() + "/b/");
    EXPECT_EQ(folders(), saved);
    EXPECT_EQ(app->active_tab, 1u);
    app.reset();

    // Another letter case names another folder here: a new last tab, not b's.
    for (const char* d : {"B", "d"}) {
        std::filesystem::create_directories(home_ / d);
        create((home_ / d).string());
        std::vector<std::string> want = saved;
        want.push_back((home_ / d).string());
        EXPECT_EQ(folders(), want);
        EXPECT_EQ(app->active_tab, 3u);
        app.reset();
    }
}

TEST_F(AppSession, WhenNoShellStartsTheSavedTabsSurviveFramesAndExit) {
    {  // the session of a, b and c, with a shell that names no program
        auto cfg = parse_config(test::file_text(file_));
        ASSERT_TRUE(cfg) << cfg.error;
        cfg.value->shell = (home_ / "no-such-shell").string();
        std::ofstream(file_, std::ios::trunc) << format_config(*cfg.value);
    }
    create();
    ASSERT_TRUE(app->tabs.empty());
    for (auto t : {t0, t0 + std::chrono::seconds(1), t0 + std::chrono::seconds(2)}) run({}, t);
    app->on_exit();
    auto written = parse_config(test::file_text(file_));
    ASSERT_TRUE(written) << written.error;
    ASSERT_EQ(written.value->session.size(), 3u);
    EXPECT_EQ(written.value->session[2].cwd, saved[2]);
}

// Shells that end before anything is typed into them, at once or after a
// while (a wrapper that runs ssh to a host that is down): the window stays
// with the message, and the saved tabs are kept.
TEST_F(AppSession, ShellsThatEndUntypedKeepTheSavedTabsAndTheWindowWhateverTheTime) {
    const auto slow = home_ / "host-down.sh";
    std::ofstream(slow) << "#!/bin/sh\nsleep 1.5\nexit 255\n";
    std::filesystem::permissions(slow, std::filesystem::perms::owner_all);
    const struct {
        std::string shell;
        std::string toast_start;
        std::string toast_end;
    } cases[] = {
        {"/bin/false", "Shell /bin/false ended ", " (exit status 1)"},
        {slow.string(), "Shell " + slow.string() + " ended before anything was typed", " (exit status 255)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell);
        {
            Config cfg;
            for (const auto& f : saved) cfg.session.push_back({f});
            cfg.active_tab = 7;
            cfg.shell = c.shell;
            std::ofstream(file_, std::ios::trunc) << format_config(cfg);
        }
        create();
        ASSERT_EQ(app->tabs.size(), 3u);
        // The shells may end in different frames; each frame records what is open.
        Instant now = t0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!app->tabs.empty() && std::chrono::steady_clock::now() < deadline) {
            now += std::chrono::milliseconds(10);
            Frame f = run({}, now);
            EXPECT_FALSE(f.commands.close);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(app->tabs.empty());
        ASSERT_TRUE(app->toast);
        const std::string& text = app->toast->text;
        EXPECT_EQ(text.rfind(c.toast_start, 0), 0u) << text;
        EXPECT_TRUE(text.size() > c.toast_end.size() && text.ends_with(c.toast_end)) << text;
        for (int i = 0; i < 3; ++i) run({}, now += std::chrono::seconds(1));
        app->on_exit();
        auto written = parse_config(test::file_text(file_));
        ASSERT_TRUE(written) << written.error;
        EXPECT_EQ(saved_folders(*written.value), saved);
        EXPECT_EQ(written.value->active_tab, 7u);
        app.reset();
    }
}

TEST_F(AppConfig, AFailedSaveShowsAtOnceBesideTheLoadMessage) {
    std::ofstream(file_) << "config_version = 7\n";
    start();
    ASSERT_TRUE(app->toast);
    const std::string loaded = app->toast->text;
    // The first save refuses the file: both messages show, and a frame
    // follows at once to draw them.
    run({}, t0 + std::chrono::milliseconds(100));  // records the open tab
    Frame f = run({}, t0 + std::chrono::milliseconds(700));
    EXPECT_EQ(f.commands.repaint_after, std::chrono::milliseconds(0));
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, loaded + "\nConfig not saved: file on disk unreadable by this version (written by a "
                                         "newer orvane (config v7, this build reads up to v1))");
    EXPECT_EQ(app->toast->shown_at, t0 + std::chrono::milliseconds(100));  // the first frame that drew it
    // Once the load message has gone, a later refusal is a toast of its own,
    // again drawn without waiting for input.
    run({}, t0 + std::chrono::seconds(3));
    EXPECT_FALSE(app->toast);
    app->config.show_right_panel = false;
    app->mark_dirty(t0 + std::chrono::seconds(3));
    f = run({}, t0 + std::chrono::seconds(4));
    EXPECT_EQ(f.commands.repaint_after, std::chrono::milliseconds(0));
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text.rfind("Config not saved: file on disk unreadable", 0), 0u) << app->toast->text;
}

// A start-up message is on screen for its whole 2.5 s however late the
// first frame comes.
TEST_F(AppConfig, AStartUpMessageCountsItsTimeFromTheFirstFrameThatDrawsIt) {
    std::ofstream(file_) << "config_version = 7\n";
    start();
    ASSERT_TRUE(app->toast);
    const std::string text = app->toast->text;
    const Instant first = t0 + std::chrono::seconds(13);  // a start under load
    for (auto at : {first, first + std::chrono::milliseconds(2400)}) {
        run({}, at);
        ASSERT_TRUE(app->toast);
        EXPECT_EQ(app->toast->text.substr(0, text.size()), text);
    }
    run({}, first + std::chrono::milliseconds(2600));
    EXPECT_FALSE(app->toast);
}

TEST_F(AppConfig, AFailedLaunchAtSignInReplacesTheLoadMessage) {
    std::ofstream(file_) << "font_size = 1000\n";                    // a load message
    std::ofstream(home_ / "config/autostart") << "not a folder\n";  // no autostart entry can go here
    start();
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text.rfind("Could not update launch at sign-in: ", 0), 0u) << app->toast->text;
}

// A font_path whose file is no usable font: the window starts with the
// embedded face and says which file it could not use, at start and on import.
TEST_F(AppConfig, AFontFileThatIsNoFontGivesTheEmbeddedFaceAndAToast) {
    const auto bad = home_ / "notes.ttf";
    std::ofstream(bad) << "this is a text file\n";
    std::ofstream(file_) << "font_path = '" << bad.string() << "'\n";
    start();
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "Font not usable: " + bad.string() + " \u00b7 the built-in font is used");
    run({}, t0 + std::chrono::milliseconds(100));
    ASSERT_EQ(app->tabs.size(), 1u);

    const auto exported = home_ / "export.toml";
    std::ofstream(exported) << "font_path = '" << (home_ / "empty.ttf").string() << "'\n";
    std::ofstream(home_ / "empty.ttf");
    app->import_config_file(exported.string(), t0 + std::chrono::seconds(1));
    run({}, t0 + std::chrono::seconds(1));
    ASSERT_TRUE(app->toast);
    EXPECT_NE(app->toast->text.find("\nFont not usable: " + (home_ / "empty.ttf").string()), std::string::npos)
        << app->toast->text;
    EXPECT_EQ(app->tabs.size(), 1u);
}

}  // namespace

// A long saved session opens a few tabs before the first frame and a few in
// each frame after it, in order; a close before the last has opened saves
// every saved tab and the saved choice of the active one.
class AppLongSession : public AppConfig {
protected:
    static constexpr std::size_t kSaved = 40;
    void before_create() override {
        AppConfig::before_create();
        std::ofstream out(file_);
        out << "active_tab = 30\n";
        for (std::size_t i = 0; i < kSaved; ++i) {
            std::filesystem::create_directories(home_ / std::to_string(i));
            out << "[[session]]\ncwd = '" << (home_ / std::to_string(i)).string() << "'\n";
        }
    }
};

TEST_F(AppLongSession, TabsOpenOverFramesAndACloseMeanwhileKeepsThemAll) {
    create();
    const std::size_t at_start = app->tabs.size();
    EXPECT_GT(at_start, 0u);
    EXPECT_LT(at_start, kSaved);
    Frame f = run();
    EXPECT_GT(app->tabs.size(), at_start);
    EXPECT_LT(app->tabs.size(), kSaved);
    EXPECT_TRUE(f.commands.repaint_after) << "the next frame opens more";

    app->on_exit();  // closed while tabs are still to open
    auto written = parse_config(test::file_text(file_));
    ASSERT_TRUE(written) << written.error;
    ASSERT_EQ(written.value->session.size(), kSaved);
    for (std::size_t i = 0; i < kSaved; ++i) EXPECT_EQ(written.value->session[i].cwd, (home_ / std::to_string(i)).string());
    EXPECT_EQ(written.value->active_tab, 30u);

    app.reset();
    create();
    for (int i = 0; i < 100 && app->tabs.size() < kSaved; ++i) run();
    ASSERT_EQ(app->tabs.size(), kSaved);
    for (std::size_t i = 0; i < kSaved; ++i) EXPECT_EQ(tab_cwd(app->tabs[i]), (home_ / std::to_string(i)).string());
    EXPECT_EQ(app->active_tab, 30u);
}
