// The configuration through the application's own start-up and exit: the
// file is read, the palette chosen and applied, and the exit save records
// the open tabs without touching a file this build cannot read.
#include <gtest/gtest.h>
#include <imgui.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "app/app.h"
#include "support/temp_dir.h"

using namespace orvane;

namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AppConfig : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("HOME", home_.str().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        ::setenv("SHELL", "/bin/sh", 1);
        std::filesystem::create_directories(file_.parent_path());
        ctx_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
    }
    void TearDown() override {
        app_.reset();
        set_active_palette(0);
        ImGui::DestroyContext(ctx_);
    }
    void start() {
        CreationContext cc{ctx_, {}, Clock::now()};
        app_ = App::create(cc, home_.str());
    }

    test::TempDir home_{"orvane-app-config"};
    std::filesystem::path file_ = home_ / "config/orvane/config.toml";
    ImGuiContext* ctx_ = nullptr;
    std::unique_ptr<App> app_;
};

TEST_F(AppConfig, StartReadsTheFileAndExitRecordsTheTabs) {
    std::ofstream(file_) << "palette = ' ember'\ntitle = 'orvane'\n[tab_names]\n'c:\\x' = 'X'\n";
    start();
    EXPECT_EQ(app_->config.title, "Orvane");
    EXPECT_EQ(app_->config.palette, " ember");  // the setting is never rewritten
    EXPECT_EQ(active_palette(), 4u);
    const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    EXPECT_EQ(int(bg.x * 255 + 0.5f), palettes[4].surface.r);
    EXPECT_FALSE(app_->toast);
    ASSERT_EQ(app_->tabs.size(), 1u);

    app_->on_exit();
    auto saved = parse_config(read_file(file_));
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
    ASSERT_TRUE(app_->toast);
    EXPECT_EQ(app_->toast->text.rfind("Config not loaded (written by a newer orvane (config v7, this build reads "
                                      "up to v1)). Backup: ",
                                      0),
              0u)
        << app_->toast->text;
    app_->on_exit();
    EXPECT_EQ(read_file(file_), newer);
    EXPECT_EQ(app_->toast->text.rfind("Config not saved: file on disk unreadable by this version (", 0), 0u)
        << app_->toast->text;
}

}  // namespace
