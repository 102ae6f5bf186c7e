// End-to-end tests whose program runs one bash tab (prompt "$ ") on a
// private X display: the server, the run, its window found and focused, and
// the window closed after the test.
//
//   class MyE2E : public e2e::BashTabTest {};
//   TEST_F(MyE2E, Something) { ASSERT_TRUE(app->key("ctrl+shift+t")); ... }
//
// A fixture that must prepare something first (a folder to open) overrides
// SetUp and calls start() itself.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/linux/e2e_harness.h"

namespace orvane::e2e {

class BashTabTest : public ::testing::Test {
protected:
    std::unique_ptr<XServer> x;
    std::unique_ptr<AppRun> app;

    void SetUp() override { start(); }

    // Starts the program with `args` after its name (and, when given, this
    // text as its configuration file) and waits for its window and the
    // keyboard focus. Skips without Xvfb; callers check started() before
    // going on.
    void start(std::vector<std::string> args = {}, const std::string& config_toml = {}) {
        ORVANE_E2E_REQUIRE_XVFB();
        std::string why;
        x = XServer::start(&why);
        ASSERT_TRUE(x) << why;
        AppRun::Options o;
        o.args = std::move(args);
        o.env = {{"SHELL", "/bin/bash"}, {"PS1", "$ "}};
        app = std::make_unique<AppRun>(*x, o);
        if (!config_toml.empty()) {
            std::filesystem::create_directories(app->config_home() / "orvane");
            std::ofstream(app->config_home() / "orvane" / "config.toml") << config_toml;
        }
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->wait_for_window()) << app->stderr_text();
        ASSERT_TRUE(app->focus());
    }
    bool started() const { return !IsSkipped() && !HasFatalFailure() && app; }

    // The window closes as the window manager asks, and the program then
    // ends with 0.
    void TearDown() override {
        if (!app || !app->window()) return;
        app->close_window();
        EXPECT_EQ(app->wait_exit(), 0) << app->stderr_text();
    }
};

}  // namespace orvane::e2e
