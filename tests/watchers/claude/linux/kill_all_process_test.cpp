// The kill-all job with real processes. It is only ever handed processes
// this test started itself: its process source keeps nothing but this
// process's descendants.
#include "watchers/claude/kill_all.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "platform/process_tree_kill.h"
#include "watchers/claude/temp_home.h"
#include "watchers/claude/own_processes.h"

using namespace orvane;
using platform::ProcessEntry;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct CountingSink : platform::RepaintSink {
    std::atomic<int> count{0};
    void request_repaint(std::chrono::milliseconds) override { ++count; }
};

pid_t start(const std::vector<std::string>& argv) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> a;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        ::execv(a[0], a.data());
        ::_exit(127);
    }
    return pid;
}

bool alive_now(pid_t pid) {
    // A zombie has ended too: it only waits to be reaped.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(stat, s);
    auto close = s.rfind(')');
    return !s.empty() && close != std::string::npos && s[close + 2] != 'Z';
}

// A killed process may still be on its way out for a moment.
bool alive(pid_t pid) {
    for (int i = 0; i < 200 && alive_now(pid); ++i) std::this_thread::sleep_for(5ms);
    return alive_now(pid);
}

void wait_until_named(pid_t pid, const std::string& name) {
    for (int i = 0; i < 400; ++i) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string c;
        std::getline(comm, c);
        if (c == name) return;
        std::this_thread::sleep_for(5ms);
    }
}

class KillAll : public test::TempHome {};

}  // namespace

TEST_F(KillAll, KillsEveryTestOwnedClaudeTreeAndLeavesTheRest) {
    fs::create_directories(root / "bin");
    fs::copy_file("/bin/sleep", root / "bin" / "claude");
    // A Claude that has a child of its own: a shell renamed claude.
    fs::create_directories(root / "native");
    fs::copy_file("/bin/sh", root / "native" / "claude");
    std::vector<pid_t> claudes = {
        start({(root / "bin" / "claude").string(), "30"}),
        start({(root / "native" / "claude").string(), "-c", "sleep 30 & echo $! > \"$0\"; wait",
               (root / "grandchild").string()}),
    };
    pid_t bystander = start({"/bin/sleep", "30"});
    std::string node = "/usr/bin/node";
    if (fs::exists(node)) {
        fs::path pkg = root / "lib" / "node_modules" / "@anthropic-ai" / "claude-code";
        fs::create_directories(pkg);
        std::ofstream(pkg / "cli.js") << "setTimeout(() => {}, 30000);\n";
        claudes.push_back(start({node, (pkg / "cli.js").string()}));
    }
    for (pid_t p : claudes) ASSERT_GT(p, 0);
    // Until every one has replaced the forked copy of this test.
    auto source = test::own_descendants();
    for (int i = 0; i < 400 && claude_cli_pids(source()).size() < claudes.size(); ++i) std::this_thread::sleep_for(5ms);
    pid_t grandchild = 0;
    for (int i = 0; i < 400 && !(std::ifstream(root / "grandchild") >> grandchild); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_GT(grandchild, 0);
    // Until the renamed shell's fork has become sleep: before that it is one more "claude".
    wait_until_named(grandchild, "sleep");

    auto job = make_shared_cell<std::optional<KillAllReport>>();
    auto sink = std::make_shared<CountingSink>();
    auto start_time = std::chrono::steady_clock::now();
    kill_all_claude(job, platform::Repaint(sink), source,
                    [](std::uint32_t pid, std::uint64_t start) { platform::kill_process_tree(pid, start); });
    EXPECT_LT(std::chrono::steady_clock::now() - start_time, 4s);

    auto report = read_shared(job);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->found, claudes.size());
    EXPECT_EQ(report->survived, 0u);
    EXPECT_EQ(sink->count, 1);
    for (pid_t p : claudes) EXPECT_FALSE(alive(p)) << p;
    EXPECT_FALSE(alive(grandchild));  // the tree went with its Claude
    EXPECT_TRUE(alive_now(bystander));

    ::kill(bystander, SIGKILL);
    for (pid_t p : claudes) ::waitpid(p, nullptr, 0);
    ::waitpid(bystander, nullptr, 0);
}

TEST_F(KillAll, ASurvivorIsReportedAfterTheWaitNotCountedAsKilled) {
    fs::create_directories(root / "bin");
    fs::copy_file("/bin/sleep", root / "bin" / "claude");
    pid_t claude = start({(root / "bin" / "claude").string(), "30"});
    wait_until_named(claude, "claude");
    auto job = make_shared_cell<std::optional<KillAllReport>>();
    auto t0 = std::chrono::steady_clock::now();
    int kills = 0;
    kill_all_claude(job, {}, test::own_descendants(), [&](std::uint32_t, std::uint64_t) { ++kills; },  // a kill that fails
                    KillAllTiming{300ms, 50ms});
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 300ms);
    EXPECT_EQ(kills, 1);  // no second attempt
    EXPECT_EQ(read_shared(job), (KillAllReport{1, 1}));
    EXPECT_EQ(read_shared(job)->killed(), 0u);
    ::kill(claude, SIGKILL);
    ::waitpid(claude, nullptr, 0);
}

TEST_F(KillAll, AClaudeWhoseIdWasTakenOverSinceTheScanIsNotSignalled) {
    fs::create_directories(root / "bin");
    fs::copy_file("/bin/sleep", root / "bin" / "claude");
    pid_t claude = start({(root / "bin" / "claude").string(), "30"});
    wait_until_named(claude, "claude");
    // The scan saw a process of that id that started at another time: the
    // one running now is not it.
    ProcessSource own = test::own_descendants();
    ProcessSource earlier = [own] {
        auto table = own();
        for (auto& p : table) p.start_time += 1;
        return table;
    };
    auto job = make_shared_cell<std::optional<KillAllReport>>();
    kill_all_claude(job, {}, earlier, [](std::uint32_t pid, std::uint64_t start) { platform::kill_process_tree(pid, start); },
                    KillAllTiming{300ms, 50ms});
    EXPECT_TRUE(alive_now(claude));
    EXPECT_EQ(read_shared(job), (KillAllReport{1, 1}));
    ::kill(claude, SIGKILL);
    ::waitpid(claude, nullptr, 0);
}
