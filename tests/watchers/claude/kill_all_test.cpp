/*
 * Checks which process-table entries `claude_cli_pids` accepts and how `kill_all_claude` reports
 * when nothing matches. Each entry holds a pid, a name, an optional executable path, its arguments
 * and, in some tables, a parent pid. An optional set names tab shells that have a hook state, and
 * an optional `ScriptResolver` turns a launched script path into the file it links to. The first
 * test judges a single entry only by whether the returned list is empty; the others compare the
 * exact pid lists.
 */
#include "watchers/claude/kill_all.h"

#include <gtest/gtest.h>

using namespace orvane;
using platform::ProcessEntry;

// Every case reuses pid 1 because each call gets a one-entry table, so only acceptance matters,
// never which pid comes back.
TEST(ClaudeCliPids, OnlyAClaudeCodeInstallOrAClaudeThatRanOurHookInATab) {
    struct Case {
        const char* what;
        ProcessEntry p;
        bool accepted;
    };
    const std::string npm = "/usr/lib/node_modules/@anthropic-ai/claude-code";
    // Accepted cases are an install's native executable, its platform package's executable, or
    // node whose first script argument is the package's `cli.js` or `cli-wrapper.cjs`, even after
    // options. A name or folder that only resembles an install is refused.
    const Case cases[] = {
        {"native executable of an npm install", {1, "claude.exe", npm + "/bin/claude.exe", {"claude"}}, true},
        {"its platform package's executable",
         {1, "claude", "/usr/lib/node_modules/@anthropic-ai/claude-code-linux-x64/claude", {"claude"}}, true},
        {"Windows npm install",
         {1, "claude.exe", "C:\\Users\\u\\AppData\\Roaming\\npm\\node_modules\\@anthropic-ai\\claude-code\\bin\\claude.exe", {}}, true},
        {"node running the package's CLI", {1, "node", "/usr/bin/node", {"node", npm + "/cli.js"}}, true},
        {"node with options before the CLI", {1, "node", "/usr/bin/node", {"node", "--no-warnings", npm + "/cli.js"}}, true},
        {"node running the package's fallback launcher", {1, "node", "/usr/bin/node", {"node", npm + "/cli-wrapper.cjs"}}, true},
        {"Windows node", {1, "node.exe", "C:\\node.exe", {"node.exe", "C:\\npm\\node_modules\\@anthropic-ai\\claude-code\\cli.js"}}, true},
        {"node started through npm's link", {1, "node", "/usr/bin/node", {"node", "/usr/local/bin/claude"}}, true},
        {"native installer's versioned executable", {1, "claude", "/home/u/.local/share/claude/versions/2.0.14", {"claude"}}, true},
        {"unrelated executable named claude", {1, "claude", "/home/u/bin/claude", {"claude"}}, false},
        {"unrelated claude.exe", {1, "claude.exe", "C:\\tools\\claude.exe", {"claude.exe"}}, false},
        {"script named claude elsewhere", {1, "sh", "/bin/sh", {"/bin/sh", "/home/u/bin/claude"}}, false},
        {"node running a script named claude elsewhere", {1, "node", "/usr/bin/node", {"node", "/home/u/claude"}}, false},
        {"node with claude-code only in a folder name", {1, "node", "/usr/bin/node", {"node", "/w/claude-code/server.js"}}, false},
        {"another file of the package, not under node", {1, "sh", "/bin/sh", {"sh", npm + "/install.cjs"}}, false},
        {"node retitled to claude", {1, "claude", "/usr/bin/node", {"claude"}}, false},
        {"desktop app", {1, "claude.exe", "C:\\Users\\u\\AppData\\Local\\AnthropicClaude\\claude.exe", {}}, false},
        {"macOS bundle", {1, "claude", "/Applications/Claude.app/Contents/MacOS/claude", {}}, false},
        {"no executable path", {1, "claude.exe", std::nullopt, {npm + "/bin/claude.exe"}}, false},
    };
    // npm's link, as the file system would follow it.
    ScriptResolver resolve = [&](const std::string& p) -> std::optional<std::string> {
        // Only this one link resolves; every other path gives nullopt, so "/home/u/claude" under
        // node stays a plain script and is refused.
        if (p == "/usr/local/bin/claude") return npm + "/cli.js";
        return std::nullopt;
    };
    // The tab set is empty, so a case is accepted on its path and arguments alone and never
    // because a tab ran the hook.
    for (const auto& c : cases) EXPECT_EQ(!claude_cli_pids({c.p}, {}, resolve).empty(), c.accepted) << c.what;
}

TEST(ClaudeCliPids, ANamedClaudeCountsOnlyBelowATabThatRanOurHook) {
    // Tab shells 100 (hook state) and 200 (none); each runs a program named
    // claude from no install, and a shell script named claude.
    const std::vector<ProcessEntry> table = {
        {100, "bash", "/bin/bash", {"bash"}, 1},
        {101, "claude", "/opt/custom/claude", {"claude"}, 100},
        {102, "sh", "/bin/sh", {"sh", "/opt/custom/claude"}, 100},
        {200, "bash", "/bin/bash", {"bash"}, 1},
        {201, "claude", "/opt/custom/claude", {"claude"}, 200},
        {300, "claude", "/opt/custom/claude", {"claude"}, 1},
    };
    // 101 and 102 are children of tab shell 100, which is in the set: 101 counts by its name and
    // 102 as a shell running a script named claude. 201's tab has no hook state and 300 hangs off
    // pid 1, so neither counts.
    EXPECT_EQ(claude_cli_pids(table, {100}), (std::vector<std::uint32_t>{101, 102}));
    EXPECT_TRUE(claude_cli_pids(table, {}).empty());
    // The set is matched against parents: 101 and 102 have parent 100, which is absent here, so
    // nothing qualifies.
    EXPECT_TRUE(claude_cli_pids(table, {101, 102}).empty());  // a shell is never its own tab's Claude
}

TEST(ClaudeCliPids, AClaudeBelowAnotherIsPartOfItsTree) {
    const std::string pkg = "/p/node_modules/@anthropic-ai/claude-code";
    const std::vector<ProcessEntry> table = {
        {10, "node", "/usr/bin/node", {"node", pkg + "/cli-wrapper.cjs"}, 1},
        {11, "claude", "/p/node_modules/@anthropic-ai/claude-code-linux-x64/claude", {"claude"}, 10},
        {20, "claude.exe", pkg + "/bin/claude.exe", {"claude"}, 1},
    };
    // 11 runs below 10, so only the top of each tree is listed; 20 stands alone, which gives {10,
    // 20}.
    EXPECT_EQ(claude_cli_pids(table), (std::vector<std::uint32_t>{10, 20}));
}

TEST(KillAllNone, NoClaudeFinishesAtOnceWithZero) {
    auto job = make_shared_cell<std::optional<KillAllReport>>();
    int scans = 0, kills = 0;
    // With a table holding only bash, the job has nothing to kill, and the report must still be
    // set: zero found and zero survived.
    kill_all_claude(job, {}, [&] { ++scans; return std::vector<ProcessEntry>{{5, "bash", "/bin/bash", {"bash"}}}; },
                    [&](std::uint32_t, std::uint64_t) { ++kills; });
    EXPECT_EQ(read_shared(job), (KillAllReport{0, 0}));
    EXPECT_EQ(scans, 2);  // the scan and one re-scan
    EXPECT_EQ(kills, 0);
}
