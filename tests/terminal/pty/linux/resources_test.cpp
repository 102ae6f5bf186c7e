// Opening and closing many tabs leaves nothing behind: descriptors, threads
// and child processes of this process return to where they started.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/linux/proc_stat.h"
#include "terminal/pty/tab_session.h"

using namespace orvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Compared field by field through the defaulted ==, so every count must return to its start value.
struct Counts {
    long fds = 0, threads = 0, children = 0;
    bool operator==(const Counts&) const = default;
};

Counts counts() {
    Counts c;
    // Each entry of /proc/self/fd is an open descriptor. The iterator's own descriptor is counted
    // before and after alike.
    c.fds = std::distance(fs::directory_iterator("/proc/self/fd"), {});
    c.threads = std::distance(fs::directory_iterator("/proc/self/task"), {});
    // Only direct children of this process are counted. A shell's grandchildren show up only
    // through their parents.
    for (const auto& p : platform::list_processes())
        if (p.ppid == static_cast<std::uint32_t>(::getpid())) ++c.children;
    return c;
}

}  // namespace

TEST(TabResources, FiftyTabsOpenedAndClosedLeaveNothingBehind) {
    char tmpl[] = "/tmp/orvane-resources-XXXXXX";
    // HOME and the XDG folders point at a fresh folder, so the shells find and write nothing in
    // the real home.
    ASSERT_TRUE(::mkdtemp(tmpl));
    ::setenv("HOME", tmpl, 1);
    ::setenv("XDG_DATA_HOME", (fs::path(tmpl) / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (fs::path(tmpl) / "config").c_str(), 1);
    const Counts before = counts();
    {
        std::vector<TabSession> tabs;
        for (int i = 0; i < 50; ++i) {
            SpawnRequest req;
            // Odd tabs run bash and even tabs run sh, so both kinds of shell are opened and
            // closed.
            req.shell = i % 2 ? "bash" : "sh";
            req.folder = tmpl;
            auto r = spawn_tab_session(req);
            ASSERT_TRUE(r.tab) << r.error;
            tabs.push_back(std::move(*r.tab));
        }
        for (auto& t : tabs) write_to_tab(t, "echo hi\r");
        // The tabs must really be running: more than fifty threads beyond the start.
        EXPECT_GT(counts().threads, before.threads + 50);
        while (!tabs.empty()) tabs.erase(tabs.begin() + static_cast<long>(tabs.size() / 2));
    }
    Counts after;
    // Threads and children can take time to end after the tabs are destroyed. The counts are
    // polled every 20 ms for up to 20 s until they match the start.
    const auto until = std::chrono::steady_clock::now() + 20s;
    do {
        std::this_thread::sleep_for(20ms);
        after = counts();
    } while (!(after == before) && std::chrono::steady_clock::now() < until);
    EXPECT_EQ(after.fds, before.fds);
    EXPECT_EQ(after.threads, before.threads);
    EXPECT_EQ(after.children, before.children);
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}
