// Live: a listener started by this test under a shell started by this test.
#include "watchers/ports/port_watcher.h"

#include "platform/process_start.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace orvane;
namespace fs = std::filesystem;

namespace {

struct CountingSink : platform::RepaintSink {
    std::atomic<int> count{0};
    void request_repaint(std::chrono::milliseconds) override { ++count; }
};

}  // namespace

TEST(PortWatcherLive, ChildListeningOnBothLoopbacksAppearsUnderItsShell) {
    fs::path dir = fs::temp_directory_path() / ("orvane-ports-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path info = dir / "ports";
    pid_t shell = ::fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        ::setpgid(0, 0);  // so the test can end everything it started
        // A listener now; on "go", another one a generation further down.
        ::execl("/bin/sh", "sh", "-c",
                "\"$0\" \"$1\" & echo $! > \"$1.pid\"; while [ ! -e \"$1.go\" ]; do sleep 0.02; done; "
                "sh -c '\"$0\" \"$1\"' \"$0\" \"$1.later\" & wait",
                ORVANE_TEST_LISTENER, info.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    unsigned p4 = 0, p6 = 0;
    pid_t listener = 0;
    for (int i = 0; i < 500 && !(fs::exists(info) && fs::exists(info.string() + ".pid")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(info) >> p4 >> p6;
    std::ifstream(info.string() + ".pid") >> listener;
    ASSERT_GT(p4, 0u);
    ASSERT_GT(listener, 0);

    auto sink = std::make_shared<CountingSink>();
    platform::Repaint repaint(sink);
    PortScanTables tables;
    auto watch = make_shared_cell<PortWatchPids>({static_cast<std::uint32_t>(shell)});
    auto ports = make_shared_cell<ListeningPorts>();
    auto claude = make_shared_cell<ClaudeTabPids>();
    EXPECT_TRUE(port_watcher_pass(tables, watch, ports, claude, repaint));
    EXPECT_EQ(sink->count, 1);

    auto got = read_shared(ports);
    ASSERT_EQ(got.size(), 1u);
    auto& list = got[static_cast<std::uint32_t>(shell)];
    const auto pid = static_cast<std::uint32_t>(listener);
    // The owner's start time goes with each port, for the kill button's check.
    const auto started = platform::process_start_time(pid);
    ASSERT_TRUE(started);
    std::vector<ListeningPort> want{{static_cast<std::uint16_t>(p4), pid, "orvane_test_listener", false, started}};
    if (p6 != 0 && p6 != p4)
        want.push_back({static_cast<std::uint16_t>(p6), pid, "orvane_test_listener", false, started});
    EXPECT_EQ(list, want);  // the same port on both families is listed once
    EXPECT_TRUE(read_shared(claude).empty());

    // Nothing changed: no second repaint.
    EXPECT_FALSE(port_watcher_pass(tables, watch, ports, claude, repaint));
    EXPECT_EQ(sink->count, 1);

    // A server started later, below a process that is itself new, is found
    // by a later pass.
    std::ofstream(info.string() + ".go").close();
    unsigned later = 0;
    for (int i = 0; i < 500 && later == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (fs::exists(info.string() + ".later")) std::ifstream(info.string() + ".later") >> later;
    }
    ASSERT_GT(later, 0u);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        port_watcher_pass(tables, watch, ports, claude, repaint);
        auto now = read_shared(ports);
        for (const auto& p : now[static_cast<std::uint32_t>(shell)])
            seen = seen || (p.port == later && p.process_name == "orvane_test_listener");
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(seen);

    ::kill(-shell, SIGKILL);
    ::waitpid(shell, nullptr, 0);
    fs::remove_all(dir);
}
