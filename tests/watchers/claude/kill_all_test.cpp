#include "watchers/claude/kill_all.h"

#include <gtest/gtest.h>

using namespace orvane;
using platform::ProcessEntry;

TEST(ClaudeCliPids, TheStrictRule) {
    struct Case {
        const char* what;
        ProcessEntry p;
        bool accepted;
    };
    const Case cases[] = {
        {"npm package under node", {1, "node", "/usr/bin/node", {"node", "/usr/lib/node_modules/@anthropic-ai/claude-code/cli.js"}}, true},
        {"Windows npm path", {1, "node.exe", "C:\\node.exe", {"node.exe", "C:\\npm\\node_modules\\@anthropic-ai\\claude-code\\cli.js"}}, true},
        {"node with only claude in an argument", {1, "node", "/usr/bin/node", {"node", "claude.js"}}, false},
        {"native, exact name", {1, "claude", "/home/u/.local/share/claude/versions/2.0.14", {"claude"}}, true},
        {"node retitled to claude", {1, "claude", "/usr/bin/node", {"claude"}}, true},
        {"versioned file name", {1, "2.0.14", "/home/u/.local/share/claude/versions/2.0.14", {"x"}}, true},
        {"claude2 outside the versions folder", {1, "claude2", "/opt/claude2", {"claude2"}}, false},
        {"claude2 inside it", {1, "claude2.exe", "C:\\Users\\u\\.local\\share\\claude\\versions\\claude2.exe", {}}, true},
        {"desktop app store build", {1, "claude.exe", "C:\\Program Files\\WindowsApps\\Claude\\claude.exe", {}}, false},
        {"desktop app", {1, "claude.exe", "C:\\Users\\u\\AppData\\Local\\AnthropicClaude\\claude.exe", {}}, false},
        {"macOS bundle", {1, "claude", "/Applications/Claude.app/Contents/MacOS/claude", {}}, false},
        {"no executable path", {1, "claude", std::nullopt, {"claude"}}, false},
        {"something else", {1, "bash", "/usr/bin/bash", {"bash"}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(!claude_cli_pids({c.p}).empty(), c.accepted) << c.what;
}

TEST(KillAllNone, NoClaudeFinishesAtOnceWithZero) {
    auto job = make_shared_cell<std::optional<KillAllReport>>();
    int scans = 0, kills = 0;
    kill_all_claude(job, {}, [&] { ++scans; return std::vector<ProcessEntry>{{5, "bash", "/bin/bash", {"bash"}}}; },
                    [&](std::uint32_t, std::uint64_t) { ++kills; });
    EXPECT_EQ(read_shared(job), (KillAllReport{0, 0}));
    EXPECT_EQ(scans, 2);  // the scan and one re-scan
    EXPECT_EQ(kills, 0);
}
