// Start-up's usage-statistics identity and launch-at-sign-in entry, and the
// install flow, through the App itself with real files and a real tab.
#include <filesystem>
#include <fstream>
#include <thread>

#include "integration/uuid.h"
#include "platform/system.h"
#include "support/app_fixture.h"
#include "support/file_text.h"

using namespace orvane;
using namespace std::chrono_literals;
using orvane::test::file_text;
namespace fs = std::filesystem;

namespace {

class AppIntegration : public test::AppFixture {
protected:
    void before_create() override {
        create_in_setup_ = false;
        fs::create_directories(file_.parent_path());
    }
    // Writes config.toml first when given a text.
    void start(const std::string& config_text = "") {
        if (!config_text.empty()) std::ofstream(file_) << config_text;
        create(home_.str());
    }
    std::string screen_text(std::size_t tab) {
        auto term = app->tabs[tab].terminal->lock();
        std::string out;
        for (int line = 0; line < static_cast<int>(term->screen_lines()); ++line) out += term->line_text(line) + "\n";
        return out;
    }

    fs::path file_ = home_ / "config/orvane/config.toml";
    fs::path install_id_ = home_ / "config/orvane/install_id";
    fs::path autostart_ = home_ / "config/autostart/orvane.desktop";
};

TEST_F(AppIntegration, DefaultsKeepAnInstallIdAndAnAutostartEntry) {
    start();
    ASSERT_TRUE(app->telemetry);
    const std::string id = file_text(install_id_);
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(parse_uuid(id));
    EXPECT_EQ(app->telemetry->install_id, id);
    EXPECT_EQ(app->telemetry->session_id.size(), 36u);
    EXPECT_NE(app->telemetry->session_id, id);
    auto exe = platform::current_exe();
    ASSERT_TRUE(exe);
    EXPECT_NE(file_text(autostart_).find("\nExec=\"" + exe->string() + "\"\n"), std::string::npos)
        << file_text(autostart_);
    EXPECT_FALSE(app->toast);
}

TEST_F(AppIntegration, SettingsOffWriteNoIdAndRemoveAnOldEntry) {
    fs::create_directories(autostart_.parent_path());
    std::ofstream(autostart_) << "[Desktop Entry]\nExec=/old/orvane\n";
    start("usage_stats = false\nlaunch_at_login = false\ncheck_for_updates = false\n");
    EXPECT_FALSE(app->telemetry);
    EXPECT_FALSE(fs::exists(install_id_));
    EXPECT_FALSE(fs::exists(autostart_));
    EXPECT_FALSE(read_update_info(app->update_info));
    EXPECT_FALSE(app->toast);
}

TEST_F(AppIntegration, InstallOpensAnActiveTabAndTypesTheCommandIntoIt) {
    start("usage_stats = false\nlaunch_at_login = false\n");
    ASSERT_EQ(app->tabs.size(), 1u);
    // cat only echoes what is typed, so the command is seen but never run.
    app->resolved_shell = "/bin/cat";
    app->install_latest_release();
    ASSERT_EQ(app->tabs.size(), 2u);
    EXPECT_EQ(app->active_tab, 1u);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "\u2b06 Installing the latest orvane \u00b7 restart orvane when it finishes");
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (screen_text(1).find("sh -c 'd=$(mktemp -d)") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(screen_text(1).find("sh -c 'd=$(mktemp -d)"), std::string::npos) << screen_text(1);
}

TEST_F(AppIntegration, InstallWithATabThatCannotStartTypesNothing) {
    start("usage_stats = false\nlaunch_at_login = false\n");
    ASSERT_EQ(app->tabs.size(), 1u);
    app->resolved_shell = "/nonexistent/sh";
    app->install_latest_release();
    EXPECT_EQ(app->tabs.size(), 1u);
    EXPECT_EQ(app->active_tab, 0u);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "Could not start /nonexistent/sh: No such file or directory");
    EXPECT_EQ(read_shared(app->tabs[0].shared).unsent_chars, 0u);
}

}  // namespace
