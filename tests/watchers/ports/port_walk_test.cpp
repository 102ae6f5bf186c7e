#include "watchers/ports/port_watcher.h"

#include <gtest/gtest.h>

using namespace orvane;
using platform::ProcessEntry;

namespace {

// A chain shell(1000) → 1001 → ... with `depth` generations below the shell.
ProcessMap chain(std::uint32_t shell, int depth) {
    ProcessMap m;
    m[shell] = {"bash", 1, false};
    for (int i = 1; i <= depth; ++i) m[shell + i] = {"p", shell + i - 1, false};
    return m;
}

}  // namespace

TEST(IsClaudeProcess, RecognisesTheCliAsItRunsOnLinux) {
    struct Case {
        const char* what;
        ProcessEntry p;
        bool claude;
    };
    const Case cases[] = {
        {"native, started through its link", {1, "claude", "/home/u/.local/share/claude/versions/2.0.14", {"claude"}}, true},
        {"native, started by its versioned path",
         {1, "2.0.14", "/home/u/.local/share/claude/versions/2.0.14", {"/home/u/.local/share/claude/versions/2.0.14"}}, true},
        {"first argument's file name", {1, "x", "/opt/c/claude", {"/opt/c/CLAUDE", "--resume"}}, true},
        {"npm package", {1, "node", "/usr/bin/node", {"node", "/usr/lib/node_modules/@anthropic-ai/claude-code/cli.js"}}, true},
        {"node that retitled itself", {1, "claude", "/usr/bin/node", {"claude"}}, true},
        {"node with claude in a later argument", {1, "nodejs", "/usr/bin/nodejs", {"nodejs", "x.js", "--dir=/w/Claude"}}, true},
        {"node serving something else", {1, "node", "/usr/bin/node", {"node", "server.js"}}, false},
        {"claude only in a non-node argument", {1, "vim", "/usr/bin/vim", {"vim", "claude.md"}}, false},
        {"first argument merely containing claude", {1, "x", "/b/claudette", {"/b/claudette"}}, false},
        {"no command line at all", {1, "kworker/0:1", std::nullopt, {}}, false},
        // Only the install's path tells this one: a Windows path, a versioned name.
        {"native install on Windows",
         {1, "2.1.3.exe", "C:\\Users\\u\\.local\\share\\claude\\versions\\2.1.3.exe", {"C:\\Users\\u\\.local\\bin\\claude.exe"}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_claude_process(c.p), c.claude) << c.what;
}

TEST(PortsByTab, WalksAtMost64GenerationsUp) {
    auto m = chain(1000, 65);
    auto ports = ports_by_tab({1000}, m, {{3000, 1064}, {3001, 1065}});
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[1000], (std::vector<ListeningPort>{{3000, 1064, "p", false}}));
}

TEST(TabsRunningClaude, ExaminesAtMost64ProcessesInAll) {
    auto m = chain(1000, 64);
    m[1063].is_claude = true;
    EXPECT_EQ(tabs_running_claude({1000}, m), ClaudeTabPids{1000});
    m[1063].is_claude = false;
    m[1064].is_claude = true;
    EXPECT_TRUE(tabs_running_claude({1000}, m).empty());
}

TEST(PortsByTab, OwnParentStopsTheWalkAndNearestShellWins) {
    ProcessMap m = {
        {5, {"loop", 5, true}},                     // its own parent
        {1000, {"bash", 1, false}},                 // outer tab
        {1001, {"bash", 1000, false}},              // a tab started inside it
        {1002, {"node", 1001, false}},
    };
    EXPECT_TRUE(ports_by_tab({1000}, m, {{80, 5}}).empty());
    EXPECT_TRUE(tabs_running_claude({1000}, m).empty());
    auto ports = ports_by_tab({1000, 1001}, m, {{3000, 1002}});
    EXPECT_EQ(ports.count(1000), 0u);
    EXPECT_EQ(ports[1001], (std::vector<ListeningPort>{{3000, 1002, "node", false}}));
}

TEST(PortsByTab, MarksPortsAtOrBelowClaudeAndSortsTheList) {
    ProcessMap m = {
        {1000, {"bash", 1, false}},
        {1001, {"claude", 1000, true}},
        {1002, {"node", 1001, false}},   // started by Claude
        {1003, {"python3", 1000, false}},
    };
    auto ports = ports_by_tab({1000}, m, {{3000, 1003}, {5173, 1002}, {8080, 1001}, {9000, 4242}});
    EXPECT_EQ(ports[1000], (std::vector<ListeningPort>{
                               {3000, 1003, "python3", false}, {5173, 1002, "node", true}, {8080, 1001, "claude", true}}));
    // An owner missing from the table is kept only when it is the shell itself.
    auto shell_owned = ports_by_tab({4242}, m, {{9000, 4242}});
    EXPECT_EQ(shell_owned[4242], (std::vector<ListeningPort>{{9000, 4242, "", false}}));
    // A shell that is itself a Claude process marks every port of its tab.
    m[1000].is_claude = true;
    EXPECT_TRUE(ports_by_tab({1000}, m, {{3000, 1003}})[1000][0].is_claude);
}

TEST(PortsByTab, EachPortCarriesItsOwnersStartTimeForTheKill) {
    ProcessMap m = {
        {1000, {"bash", 1, false, 500}},
        {1003, {"python3", 1000, false, 777}},
        {1004, {"node", 1000, false, 0}},  // the table could not read it
    };
    auto ports = ports_by_tab({1000}, m, {{3000, 1003}, {3001, 1004}});
    ASSERT_EQ(ports[1000].size(), 2u);
    EXPECT_EQ(ports[1000][0].start_time, std::optional<std::uint64_t>(777));
    EXPECT_EQ(ports[1000][1].start_time, std::nullopt);
}

TEST(ListeningPairs, OneListenerOnBothFamiliesIsOnePairAndFailureGivesNone) {
    using platform::TcpSocket;
    using platform::TcpState;
    std::vector<TcpSocket> s(4);
    s[0].local_port = 3000, s[0].state = TcpState::Listen, s[0].pids = {7};
    s[1] = s[0], s[1].local_addr.v6 = true;
    s[2].local_port = 2000, s[2].state = TcpState::Established, s[2].pids = {7};
    s[3].local_port = 80, s[3].state = TcpState::Listen, s[3].pids = {9, 8};  // a socket shared after fork
    EXPECT_EQ(listening_pairs(s), (std::vector<PortOwner>{{80, 8}, {80, 9}, {3000, 7}}));
    EXPECT_TRUE(listening_pairs(platform::TcpTableError{}).empty());
}

TEST(PortWatcherPass, NothingWatchedLeavesTheSharesAlone) {
    PortScanTables table;
    auto watch = make_shared_cell<PortWatchPids>();
    auto ports = make_shared_cell<ListeningPorts>({{1, {{80, 2, "x", false}}}});
    auto claude = make_shared_cell<ClaudeTabPids>({1});
    EXPECT_FALSE(port_watcher_pass(table, watch, ports, claude, {}));
    EXPECT_EQ(read_shared(ports).size(), 1u);
    EXPECT_EQ(read_shared(claude), ClaudeTabPids{1});
}

TEST(OwnerCandidates, ReachesWhatTheWalkCanAttributeAndNothingElse) {
    // shell 1000 with 65 generations below it, a second shell inside the
    // chain, a process that is its own parent and a stranger.
    std::vector<ProcessEntry> ps;
    auto add = [&](std::uint32_t pid, std::optional<std::uint32_t> parent) {
        ProcessEntry e;
        e.pid = pid, e.parent_pid = parent, e.start_time = pid * 10;
        ps.push_back(e);
    };
    add(1, std::nullopt);
    add(1000, 1);
    for (std::uint32_t i = 1; i <= 65; ++i) add(1000 + i, 999 + i);
    add(5, 5);
    add(7, 1);
    auto c = owner_candidates({1000}, ps);
    EXPECT_EQ(c.size(), 65u);  // the shell and 64 generations
    EXPECT_EQ(c.at(1000), 10000u);
    EXPECT_TRUE(c.count(1064));
    EXPECT_FALSE(c.count(1065));
    EXPECT_FALSE(c.count(5) || c.count(7) || c.count(1));
    // A shell 60 generations down restarts the count: everything below it
    // is within reach of the nearer shell.
    c = owner_candidates({1000, 1060}, ps);
    EXPECT_TRUE(c.count(1065));
    // A watched pid missing from the table adds nothing.
    EXPECT_TRUE(owner_candidates({4242}, ps).empty());
}
