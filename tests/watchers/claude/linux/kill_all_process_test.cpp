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

// A Claude Code install laid out as npm lays it out, in a prefix of the
// test's own: the package's native executable is a copy of `program`.
fs::path npm_install(const fs::path& prefix, const char* program) {
    const fs::path bin = prefix / "node_modules" / "@anthropic-ai" / "claude-code" / "bin";
    fs::create_directories(bin);
    fs::copy_file(program, bin / "claude.exe");
    return bin / "claude.exe";
}

void write_script(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    fs::permissions(p, fs::perms::owner_all);
}

class KillAll : public test::TempHome {};

}  // namespace

TEST_F(KillAll, KillsEveryTestOwnedClaudeInstallAndLeavesAnyOtherProgramNamedClaude) {
    // A native Claude with a child of its own: a shell in the package's place.
    const fs::path native = npm_install(root / "npm", "/bin/sh");
    // The platform package's executable, started through a link as npm's
    // .bin entry does.
    const fs::path platform_pkg = root / "npm2" / "node_modules" / "@anthropic-ai" / "claude-code-linux-x64";
    fs::create_directories(platform_pkg);
    fs::copy_file("/bin/sleep", platform_pkg / "claude");
    fs::create_directories(root / "npm2" / "bin");
    fs::create_symlink(platform_pkg / "claude", root / "npm2" / "bin" / "claude");
    // node running the package's CLI through npm's link; a shell named node
    // stands in for node.
    const fs::path pkg = root / "npm3" / "node_modules" / "@anthropic-ai" / "claude-code";
    write_script(pkg / "cli.js", "while :; do sleep 1; done\n");
    fs::create_directories(root / "npm3" / "node_modules" / ".bin");
    fs::create_symlink("../@anthropic-ai/claude-code/cli.js", root / "npm3" / "node_modules" / ".bin" / "claude");
    fs::create_directories(root / "nodebin");
    fs::copy_file("/bin/sh", root / "nodebin" / "node");

    std::vector<pid_t> claudes = {
        start({native.string(), "-c", "sleep 30 & echo $! > \"$0\"; wait", (root / "grandchild").string()}),
        start({(root / "npm2" / "bin" / "claude").string(), "30"}),
        start({(root / "nodebin" / "node").string(), (root / "npm3" / "node_modules" / ".bin" / "claude").string()}),
    };
    std::string node = "/usr/bin/node";
    if (fs::exists(node)) {
        fs::path real = root / "lib" / "node_modules" / "@anthropic-ai" / "claude-code";
        fs::create_directories(real);
        std::ofstream(real / "cli.js") << "setTimeout(() => {}, 30000);\n";
        claudes.push_back(start({node, (real / "cli.js").string()}));
    }
    // Programs of the user's that are only named claude.
    fs::create_directories(root / "bin");
    fs::copy_file("/bin/sleep", root / "bin" / "claude");
    write_script(root / "scripts" / "claude", "#!/bin/sh\nsleep 30\n");
    const std::vector<pid_t> others = {
        start({(root / "bin" / "claude").string(), "30"}),
        start({"/bin/sh", (root / "scripts" / "claude").string()}),
        start({"/bin/sleep", "30"}),
    };
    for (pid_t p : claudes) ASSERT_GT(p, 0);
    for (pid_t p : others) ASSERT_GT(p, 0);
    wait_until_named(others[0], "claude");
    // Until every one has replaced the forked copy of this test.
    auto source = test::own_descendants();
    for (int i = 0; i < 400 && claude_cli_pids(source()).size() < claudes.size(); ++i) std::this_thread::sleep_for(5ms);
    pid_t grandchild = 0;
    for (int i = 0; i < 400 && !(std::ifstream(root / "grandchild") >> grandchild); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_GT(grandchild, 0);
    wait_until_named(grandchild, "sleep");

    auto job = make_shared_cell<std::optional<KillAllReport>>();
    auto sink = std::make_shared<CountingSink>();
    auto start_time = std::chrono::steady_clock::now();
    kill_all_claude(job, platform::Repaint(sink), source,
                    [](std::uint32_t pid, std::uint64_t start) { platform::kill_process_tree(pid, start); });
    EXPECT_LT(std::chrono::steady_clock::now() - start_time, 4s);

    auto report = read_shared(job);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->found, claudes.size());  // the user's programs are not counted
    EXPECT_EQ(report->survived, 0u);
    EXPECT_EQ(sink->count, 1);
    for (pid_t p : claudes) EXPECT_FALSE(alive(p)) << p;
    EXPECT_FALSE(alive(grandchild));  // the tree went with its Claude
    for (pid_t p : others) EXPECT_TRUE(alive_now(p)) << p;

    for (pid_t p : others) ::kill(p, SIGKILL);
    for (pid_t p : claudes) ::waitpid(p, nullptr, 0);
    for (pid_t p : others) ::waitpid(p, nullptr, 0);
}

TEST_F(KillAll, AProgramNamedClaudeIsStoppedOnlyInATabWhereClaudeCodeRanOurHook) {
    // Two "tab shells" of the test's own, each running a program named
    // claude from no install; only the first tab holds a hook state.
    fs::create_directories(root / "bin");
    fs::copy_file("/bin/sleep", root / "bin" / "claude");
    const std::string run = "'" + (root / "bin" / "claude").string() + "' 30 & wait; sleep 30";
    pid_t hook_tab = start({"/bin/sh", "-c", run});
    pid_t plain_tab = start({"/bin/sh", "-c", run});
    auto source = test::own_descendants();
    auto named = [&] {
        int n = 0;
        for (const auto& p : source()) n += p.name == "claude";
        return n;
    };
    for (int i = 0; i < 400 && named() < 2; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(named(), 2);
    auto job = make_shared_cell<std::optional<KillAllReport>>();
    kill_all_claude(job, {}, source, [](std::uint32_t pid, std::uint64_t start) { platform::kill_process_tree(pid, start); },
                    {static_cast<std::uint32_t>(hook_tab)});
    EXPECT_EQ(read_shared(job), (KillAllReport{1, 0}));
    EXPECT_EQ(named(), 1);  // the other tab's program runs on
    EXPECT_TRUE(alive_now(hook_tab));  // the tab's shell is never stopped
    EXPECT_TRUE(alive_now(plain_tab));
    platform::kill_process_tree(static_cast<std::uint32_t>(hook_tab));
    platform::kill_process_tree(static_cast<std::uint32_t>(plain_tab));
    ::waitpid(hook_tab, nullptr, 0);
    ::waitpid(plain_tab, nullptr, 0);
}

TEST_F(KillAll, ASurvivorIsReportedAfterTheWaitNotCountedAsKilled) {
    pid_t claude = start({npm_install(root, "/bin/sleep").string(), "30"});
    wait_until_named(claude, "claude.exe");
    auto job = make_shared_cell<std::optional<KillAllReport>>();
    auto t0 = std::chrono::steady_clock::now();
    int kills = 0;
    kill_all_claude(job, {}, test::own_descendants(), [&](std::uint32_t, std::uint64_t) { ++kills; },  // a kill that fails
                    {}, KillAllTiming{300ms, 50ms});
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 300ms);
    EXPECT_EQ(kills, 1);  // no second attempt
    EXPECT_EQ(read_shared(job), (KillAllReport{1, 1}));
    EXPECT_EQ(read_shared(job)->killed(), 0u);
    ::kill(claude, SIGKILL);
    ::waitpid(claude, nullptr, 0);
}

TEST_F(KillAll, AClaudeWhoseIdWasTakenOverSinceTheScanIsNotSignalled) {
    pid_t claude = start({npm_install(root, "/bin/sleep").string(), "30"});
    wait_until_named(claude, "claude.exe");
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
                    {}, KillAllTiming{300ms, 50ms});
    EXPECT_TRUE(alive_now(claude));
    EXPECT_EQ(read_shared(job), (KillAllReport{1, 1}));
    ::kill(claude, SIGKILL);
    ::waitpid(claude, nullptr, 0);
}
