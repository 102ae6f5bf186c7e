#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <thread>

#include "helper.h"
#include "platform/process_start.h"
#include "platform/process_table.h"
#include "platform/process_tree_kill.h"
#include "platform/win32/taskkill_command.h"
#include "platform/win32/wide_text.h"

using namespace orvane::platform;
using namespace std::chrono_literals;
using orvane::test::helper_argv;
using orvane::test::helper_mode;

namespace {

bool running(std::uint32_t pid) {
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h) return false;
    const bool r = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    ::CloseHandle(h);
    return r;
}

bool gone_within(std::uint32_t pid, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (!running(pid)) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::string self_name() {
    const std::string self = orvane::test::self_path();
    return self.substr(self.find_last_of('\\') + 1);
}

const ProcessEntry* find(const ProcessTable& t, std::uint32_t pid) {
    for (const auto& e : t.processes())
        if (e.pid == pid) return &e;
    return nullptr;
}

// A helper that started a helper of its own; both sleep. The system adds a
// console host below each of them, which goes with the tree too.
struct Tree {
    std::uint32_t root = 0, child = 0;
    std::uint64_t started = 0;  // the root's start time
};

Tree start_tree() {
    Tree t;
    auto r = spawn_detached(helper_argv(), {.env = {helper_mode("tree")}});
    EXPECT_TRUE(r.pid) << r.error;
    if (!r.pid) return t;
    t.root = *r.pid;
    t.started = process_start_time(t.root).value_or(0);
    for (int i = 0; i < 500 && !t.child; ++i) {
        ProcessTable table;
        table.refresh();
        for (const auto& e : table.processes())
            if (e.parent_pid == t.root && e.name == self_name()) t.child = e.pid;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(t.child, 0u);
    return t;
}

// Ends what the trees' kills left: processes started, after the first tree,
// below this test or a tree's processes. Wine starts a helper's console host
// from the process that starts the helper, beside it rather than below it,
// and now and then leaves one running after its helper has gone; it would
// keep the test's output open until the prefix's server ends. The test's own
// checks are on the helpers. Gives the names of what it ended.
std::vector<std::string> end_leftovers(const std::vector<Tree>& trees) {
    std::map<std::uint32_t, std::uint64_t> below;  // pid -> the earliest start of a child of it
    for (const auto& t : trees) below[t.root] = below[t.child] = t.started;
    below[::GetCurrentProcessId()] = trees.front().started;
    std::vector<std::string> ended;
    for (bool grew = true; grew;) {
        grew = false;
        ProcessTable table;
        table.refresh();
        for (const auto& e : table.processes()) {
            if (!e.parent_pid || *e.parent_pid == 0 || below.count(e.pid)) continue;
            auto parent = below.find(*e.parent_pid);
            if (parent == below.end() || e.start_time < parent->second) continue;
            below[e.pid] = parent->second;
            kill_process_tree(e.pid, e.start_time);
            ended.push_back(e.name);
            grew = true;
        }
    }
    return ended;
}

}  // namespace

TEST(ProcessTable, GivesNameExecutableCommandLineParentAndStartTime) {
    auto r = spawn_detached(helper_argv({"two words", "caf\xc3\xa9"}), {.env = {helper_mode("sleep")}});
    ASSERT_TRUE(r.pid) << r.error;
    ProcessTable t;
    const ProcessEntry* e = nullptr;
    for (int i = 0; i < 200 && !e; ++i) {
        t.refresh();
        e = find(t, *r.pid);
        if (!e) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(e);
    const std::uint64_t helper_started = e->start_time;
    const std::string self = orvane::test::self_path();
    EXPECT_EQ(e->name, self_name());
    ASSERT_TRUE(e->exe);
    EXPECT_EQ(wide_from_utf8(*e->exe).size(), wide_from_utf8(self).size());
    EXPECT_EQ(CompareStringOrdinal(wide_from_utf8(*e->exe).c_str(), -1, wide_from_utf8(self).c_str(), -1, TRUE),
              CSTR_EQUAL);
    EXPECT_EQ(e->parent_pid, ::GetCurrentProcessId());
    EXPECT_EQ(e->start_time, process_start_time(*r.pid).value_or(1));
    if (e->cmdline.empty()) {
        ADD_FAILURE() << "no command line given for a process this user started";
    } else {
        EXPECT_EQ(e->cmdline, helper_argv({"two words", "caf\xc3\xa9"}));
    }
    // A second refresh keeps what it read; the process left is left out.
    EXPECT_GE(kill_process_tree(*r.pid), 1u);
    ASSERT_TRUE(gone_within(*r.pid, 5s));
    t.refresh();
    EXPECT_FALSE(find(t, *r.pid));
    EXPECT_TRUE(find(t, ::GetCurrentProcessId()));
    end_leftovers({{*r.pid, 0, helper_started}});
}

TEST(ProcessTreeKill, KillsTheTreeOnlyWhenTheRootIsTheOneRecorded) {
    Tree t = start_tree();
    ASSERT_NE(t.child, 0u);
    const auto start = process_start_time(t.root);
    ASSERT_TRUE(start);
    // A root id whose process is not the one recorded is left alone.
    EXPECT_EQ(kill_process_tree(t.root, *start + 1), 0u);
    EXPECT_TRUE(running(t.root));
    EXPECT_GE(kill_process_tree(t.root, *start), 2u);
    EXPECT_TRUE(gone_within(t.root, 5s));
    EXPECT_TRUE(gone_within(t.child, 5s));
    EXPECT_EQ(kill_process_tree(t.root, *start), 0u);
    EXPECT_EQ(kill_process_tree(0), 0u);
    EXPECT_EQ(kill_process_tree(::GetCurrentProcessId()), 0u);
    for (const auto& name : end_leftovers({t})) std::printf("left by the kill: %s\n", name.c_str());
}

TEST(ProcessTreeKill, SeveralTreesAndTheDetachedForm) {
    Tree a = start_tree(), b = start_tree();
    ASSERT_TRUE(a.child && b.child);
    EXPECT_GE(kill_process_trees({{a.root, process_start_time(a.root)}, {b.root, std::nullopt}}), 4u);
    EXPECT_TRUE(gone_within(a.root, 5s) && gone_within(b.root, 5s));
    EXPECT_TRUE(gone_within(a.child, 5s) && gone_within(b.child, 5s));

    Tree c = start_tree();
    ASSERT_NE(c.child, 0u);
    start_process_tree_kill(c.root, process_start_time(c.root));
    EXPECT_TRUE(gone_within(c.root, 5s));
    EXPECT_TRUE(gone_within(c.child, 5s));
    std::this_thread::sleep_for(1s);  // the kill's later snapshots
    for (const auto& name : end_leftovers({a, b, c})) std::printf("left by the kills: %s\n", name.c_str());
}

TEST(ProcessTreeKill, SystemCommandForm) {
    EXPECT_EQ(taskkill_command(4242), (std::vector<std::string>{"taskkill", "/PID", "4242", "/T", "/F"}));
}
