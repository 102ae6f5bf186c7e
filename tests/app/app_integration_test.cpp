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

// A config.toml that cannot be read leaves the defaults standing in for this
// run only: they turn on neither launch at sign-in nor usage statistics.
TEST_F(AppIntegration, AnUnreadableConfigWritesNoEntryNoIdAndSendsNothing) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a syntax error", "usage_stats = false\nlaunch_at_login = \n"},
        {"a newer version", "config_version = 7\nusage_stats = false\n"},
        {"not UTF-8", "title = \"\xff\xfe\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(autostart_);
        fs::remove(install_id_);
        start(c.text);
        EXPECT_FALSE(app->telemetry);
        EXPECT_FALSE(fs::exists(install_id_));
        EXPECT_FALSE(fs::exists(autostart_));
        app.reset();
    }
}

// The desktop's autostart settings switch the entry off in place; a start
// keeps that and the setting reads off. An entry switched on is rewritten.
TEST_F(AppIntegration, TheDesktopsOwnDisableOfTheAutostartEntryIsKept) {
    const struct {
        const char* entry;
        bool kept;
    } cases[] = {
        {"[Desktop Entry]\nExec=/old/orvane\nHidden=true\n", true},
        {"[Desktop Entry]\nExec=/old/orvane\nX-GNOME-Autostart-enabled = false\n", true},
        {"[Desktop Entry]\nExec=/old/orvane\nHidden=false\nX-GNOME-Autostart-enabled=true\n", false},
        {"[Desktop Entry]\nExec=/old/orvane\n[Other]\nHidden=true\n", false},
    };
    fs::create_directories(autostart_.parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        std::ofstream(autostart_, std::ios::trunc) << c.entry;
        start("usage_stats = false\n");
        EXPECT_EQ(file_text(autostart_) == c.entry, c.kept) << file_text(autostart_);
        EXPECT_EQ(app->config.launch_at_login, !c.kept);
        EXPECT_FALSE(app->toast);
        app.reset();
    }
}

// Unticking usage statistics stops the events at once: the heartbeat thread
// sends no more, and exit sends no "close".
TEST_F(AppIntegration, UntickingUsageStatsStopsTheCloseEventAtOnce) {
    const fs::path bin = home_ / "bin", log = home_ / "curl.log";
    fs::create_directories(bin);
    // Records each request's body in place of the real curl.
    std::ofstream(bin / "curl") << "#!/bin/sh\nwhile [ $# -gt 0 ]; do\n  [ \"$1\" = --data-raw ] && printf '%s\\n' \"$2\" >> '"
                                << log.string() << "'\n  shift\ndone\n";
    fs::permissions(bin / "curl", fs::perms::owner_all);
    test::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
    auto log_has = [&](const std::string& word, std::chrono::seconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        do {
            if (fs::exists(log) && file_text(log).find("\"event\":\"" + word + "\"") != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    };
    start("launch_at_login = false\n");
    ASSERT_TRUE(app->telemetry);
    ASSERT_TRUE(log_has("open", 20s));
    app->settings_open = true;
    app->config.usage_stats = false;  // what the checkbox does
    run({}, t0 + 1s);
    EXPECT_FALSE(app->usage_events_on->load());
    app->on_exit();
    EXPECT_FALSE(log_has("close", 2s));

    // Left on, exit says "close".
    app.reset();
    start("launch_at_login = false\n");
    ASSERT_TRUE(app->telemetry);
    run({}, t0 + 1s);
    EXPECT_TRUE(app->usage_events_on->load());
    app->on_exit();
    EXPECT_TRUE(log_has("close", 20s));
}

}  // namespace
