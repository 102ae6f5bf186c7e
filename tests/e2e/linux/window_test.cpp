// The real program in a real window on a private Xvfb display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "platform/process.h"
#include "support/linux/e2e_harness.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

std::string xprop(const e2e::XServer& x, unsigned long window, const char* property) {
    platform::ProcessOptions o;
    o.env = {{"DISPLAY", x.display()}};
    o.timeout = 20s;
    return platform::run_process({"xprop", "-id", std::to_string(window), property}, o).out;
}

// The sleep a tab's shell leaves to init, told apart by its odd argument.
// The sleep's length names this test run, so that a run beside it on the
// same machine never counts as this one's.
std::string sleep_length() { return "1234." + std::to_string(::getpid()); }

std::size_t escaped_sleeps() {
    const std::string wanted = std::string("sleep") + '\0' + sleep_length() + '\0';
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "cmdline", std::ios::binary);
        std::string cmd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmd == wanted) ++n;
    }
    return n;
}

}  // namespace

TEST(Window, OpensWithItsOptionsAndClosesOnTheWindowManagersCloseMessage) {
    ORVANE_E2E_REQUIRE_XVFB();
    std::string why;
    auto x = e2e::XServer::start(&why);
    ASSERT_TRUE(x) << why;
    e2e::AppRun app(*x);
    ASSERT_TRUE(app.start());
    auto win = app.wait_for_window("Orvane");
    ASSERT_TRUE(win) << app.stderr_text();
    EXPECT_NE(app.window_name().find("Orvane"), std::string::npos);

    e2e::Screenshot shot = app.screenshot();
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 780);
    shot.save_png(app.home() / "window.png");

    EXPECT_NE(xprop(*x, *win, "WM_NORMAL_HINTS").find("minimum size: 520 by 300"), std::string::npos);
    EXPECT_NE(xprop(*x, *win, "WM_CLASS").find("\"Orvane\", \"Orvane\""), std::string::npos);
    EXPECT_NE(xprop(*x, *win, "_NET_WM_ICON").find("64 x 64"), std::string::npos);

    ASSERT_TRUE(app.close_window());
    EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
    EXPECT_FALSE(app.any_process_left()) << app.processes_left();
}

TEST(Window, IdleWindowPaintsNothingUntilInputArrives) {
    ORVANE_E2E_REQUIRE_XVFB();
    std::string why;
    auto x = e2e::XServer::start(&why);
    ASSERT_TRUE(x) << why;
    e2e::AppRun app(*x);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.wait_for_window()) << app.stderr_text();
    ASSERT_TRUE(app.focus());
    // Start-up frames settle once the first tab's prompt is painted and the
    // watchers' first passes over its folder are in (two watcher periods of
    // quiet, as a loaded machine delays the first pass); after that, nothing.
    // The window maps before the first frame, which a loaded machine can
    // hold back for longer than that quiet.
    for (int i = 0; i < 800 && app.frames_painted() == 0; ++i) e2e::AppRun::sleep_for(50ms);
    ASSERT_TRUE(app.wait_until_quiet(3s, 40s)) << "frames kept coming";
    long settled = app.frames_painted();
    EXPECT_GT(settled, 0);
    e2e::AppRun::sleep_for(2s);
    EXPECT_EQ(app.frames_painted(), settled);

    ASSERT_TRUE(app.key("a"));
    for (int i = 0; i < 200 && app.frames_painted() == settled; ++i) e2e::AppRun::sleep_for(50ms);
    EXPECT_GT(app.frames_painted(), settled);

    ASSERT_TRUE(app.close_window());
    EXPECT_EQ(app.wait_exit(), 0);
    EXPECT_FALSE(app.any_process_left()) << app.processes_left();
}

// The window keeps its picture whole through size changes: the corners of
// a grown window show the panels as the old corners did, and a shrunk one
// likewise. Under software GL the picture lives in the
// back buffer, which the driver changes size only at a swap.
TEST(Window, GrownAndShrunkWindowShowsItsWholePictureAtEachSize) {
    ORVANE_E2E_REQUIRE_XVFB();
    std::string why;
    auto x = e2e::XServer::start(&why);
    ASSERT_TRUE(x) << why;
    e2e::AppRun app(*x);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.wait_for_window()) << app.stderr_text();
    for (int i = 0; i < 800 && app.frames_painted() == 0; ++i) e2e::AppRun::sleep_for(50ms);
    ASSERT_TRUE(app.wait_until_quiet(1s, 40s)) << "frames kept coming";
    const e2e::Screenshot first = app.screenshot();
    ASSERT_TRUE(first.valid());
    const e2e::Pixel bottom_left = first.at(4, first.height - 4);
    const e2e::Pixel bottom_right = first.at(first.width - 4, first.height - 4);
    const e2e::Pixel top_right = first.at(first.width - 4, 4);
    for (auto [w, h] : {std::pair{1500, 950}, std::pair{1560, 990}, std::pair{900, 600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ASSERT_TRUE(app.resize(w, h));
        e2e::Screenshot last;
        EXPECT_TRUE(app.wait_for_screen(
            [&](const e2e::Screenshot& s) {
                return s.width == w && s.height == h && s.at(4, h - 4) == bottom_left &&
                       s.at(w - 4, h - 4) == bottom_right && s.at(w - 4, 4) == top_right;
            },
            10s, &last))
            << "window " << last.width << "x" << last.height;
        ASSERT_FALSE(app.exited()) << app.stderr_text();
    }
    ASSERT_TRUE(app.close_window());
    EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// Closing the window with several tabs leaves nothing of any tab running,
// not even a process a shell left to init in its session: the program kills
// every tab's processes before it ends.
TEST(Window, ClosingWithSeveralTabsLeavesNoProcessBehind) {
    ORVANE_E2E_REQUIRE_XVFB();
    std::string why;
    auto x = e2e::XServer::start(&why);
    ASSERT_TRUE(x) << why;
    e2e::AppRun::Options o;
    o.env = {{"SHELL", "/bin/bash"}, {"PS1", "$ "}};
    e2e::AppRun app(*x, o);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.wait_for_window()) << app.stderr_text();
    ASSERT_TRUE(app.focus());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(app.key("ctrl+shift+t"));
        ASSERT_TRUE(app.wait_until_quiet(500ms, 30s));
    }
    ASSERT_TRUE(app.type("(sleep " + sleep_length() + " &)"));
    ASSERT_TRUE(app.key("Return"));
    for (int i = 0; i < 100 && escaped_sleeps() == 0; ++i) e2e::AppRun::sleep_for(100ms);
    ASSERT_EQ(escaped_sleeps(), 1u);
    ASSERT_TRUE(app.close_window());
    EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
    EXPECT_FALSE(app.any_process_left()) << app.processes_left();
    EXPECT_EQ(escaped_sleeps(), 0u);
}

// The system's requests to end (a log-out's SIGHUP, a shut-down's SIGTERM,
// Ctrl+C or Ctrl+\ where it was started) close the window as its close
// button does, without asking: the tab opened just before is saved and no
// process of any tab stays behind.
TEST(Window, EndSignalsSaveAndLeaveNoProcessBehind) {
    ORVANE_E2E_REQUIRE_XVFB();
    std::string why;
    auto x = e2e::XServer::start(&why);
    ASSERT_TRUE(x) << why;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(::strsignal(sig));
        e2e::AppRun::Options o;
        o.env = {{"SHELL", "/bin/bash"}, {"PS1", "$ "}};
        e2e::AppRun app(*x, o);
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.wait_for_window()) << app.stderr_text();
        ASSERT_TRUE(app.focus());
        ASSERT_TRUE(app.type("(sleep " + sleep_length() + " &)"));
        ASSERT_TRUE(app.key("Return"));
        for (int i = 0; i < 100 && escaped_sleeps() == 0; ++i) e2e::AppRun::sleep_for(100ms);
        ASSERT_EQ(escaped_sleeps(), 1u);
        ASSERT_TRUE(app.key("ctrl+shift+t"));
        ASSERT_TRUE(app.wait_until_quiet(100ms, 30s));
        ASSERT_EQ(::kill(app.pid(), sig), 0);
        EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
        EXPECT_FALSE(app.any_process_left()) << app.processes_left();
        EXPECT_EQ(escaped_sleeps(), 0u);
        std::ifstream in(app.config_home() / "orvane" / "config.toml");
        const std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t tabs = 0;
        for (auto at = config.find("[[session]]"); at != std::string::npos; at = config.find("[[session]]", at + 1)) ++tabs;
        EXPECT_EQ(tabs, 2u) << config;
    }
}
