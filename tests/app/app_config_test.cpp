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
#include <vector>

#include "app/app.h"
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
    EXPECT_EQ(app->toast->text.rfind("Config not saved: file on disk unreadable by this version (", 0), 0u)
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
    std::vector<std::string> cwds;
    for (const auto& t : written.value->session) cwds.push_back(t.cwd);
    EXPECT_EQ(cwds, saved);
    EXPECT_EQ(written.value->active_tab, 2u);
}

TEST_F(AppSession, StartFolderSelectsTheRestoredTabWithItsKeyOrOpensANewLastTab) {
    // Another case, a trailing backslash: the same folder key as b.
    std::string upper = home_.str() + "/B\\";
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    create(upper);
    EXPECT_EQ(folders(), saved);
    EXPECT_EQ(app->active_tab, 1u);
    app.reset();

    std::filesystem::create_directories(home_ / "d");
    create((home_ / "d").string());
    std::vector<std::string> want = saved;
    want.push_back((home_ / "d").string());
    EXPECT_EQ(folders(), want);
    EXPECT_EQ(app->active_tab, 3u);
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

TEST_F(AppConfig, AFailedLaunchAtSignInReplacesTheLoadMessage) {
    std::ofstream(file_) << "config_version = 7\n";                  // a load message
    std::ofstream(home_ / "config/autostart") << "not a folder\n";  // no autostart entry can go here
    start();
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text.rfind("Could not update launch at sign-in: ", 0), 0u) << app->toast->text;
}

}  // namespace
