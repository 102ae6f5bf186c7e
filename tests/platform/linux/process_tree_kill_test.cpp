#include "platform/process_tree_kill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "platform/linux/proc_stat.h"
#include "platform/process_start.h"
#include "platform/process.h"

using namespace orvane::platform;
using namespace std::chrono_literals;

namespace {

bool alive(std::uint32_t pid) {
    auto s = read_proc_stat(pid);
    return s && s->state != 'Z';
}

std::vector<std::uint32_t> children_of(std::uint32_t pid) {
    std::vector<std::uint32_t> out;
    for (const auto& p : list_processes())
        if (p.ppid == pid && p.state != 'Z') out.push_back(p.pid);
    return out;
}

// A shell with two sleeping children, started detached (not our child).
struct Tree {
    std::uint32_t root = 0;
    std::vector<std::uint32_t> all;
};

Tree start_tree() {
    auto r = spawn_detached({"sh", "-c", "sleep 1000 & sleep 1000 & wait"});
    EXPECT_TRUE(r.pid) << r.error;
    Tree t{*r.pid, {}};
    for (int i = 0; i < 200 && children_of(t.root).size() < 2; ++i) std::this_thread::sleep_for(10ms);
    t.all = children_of(t.root);
    EXPECT_EQ(t.all.size(), 2u);
    t.all.push_back(t.root);
    return t;
}

bool all_gone(const Tree& t, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool any = false;
        for (auto p : t.all) any = any || alive(p);
        if (!any) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace

// The call returns once the kills took effect, so nothing of the tree runs
// on when the caller goes on (the program ends right after it kills its tabs).
TEST(ProcessTreeKill, KillsTheProcessAndEveryDescendant) {
    Tree t = start_tree();
    EXPECT_EQ(kill_process_tree(t.root), 3u);
    EXPECT_TRUE(all_gone(t, 0ms));
}

TEST(ProcessTreeKill, LeavesAReusedIdAlone) {
    Tree t = start_tree();
    auto start = process_start_time(t.root);
    ASSERT_TRUE(start);
    EXPECT_EQ(kill_process_tree(t.root, *start + 1), 0u);
    for (auto p : t.all) EXPECT_TRUE(alive(p));
    EXPECT_EQ(kill_process_tree(t.root, *start), 3u);
    EXPECT_TRUE(all_gone(t, 5s));
}

TEST(ProcessTreeKill, StartedWithoutWaiting) {
    Tree t = start_tree();
    start_process_tree_kill(t.root);
    EXPECT_TRUE(all_gone(t, 5s));
    EXPECT_EQ(kill_process_tree(0), 0u);
    EXPECT_EQ(kill_process_tree(static_cast<std::uint32_t>(::getpid())), 0u);
}

// A tab's shell leads its session: a process it started in the background
// and left to init, as `(sleep 1000 &)` does, is no descendant any more but
// still belongs to the session, and goes with the tree.
TEST(ProcessTreeKill, AlsoKillsWhatTheSessionLeftBehind) {
    auto r = spawn_detached({"sh", "-c", "(sleep 1000 &); sleep 1000"});
    ASSERT_TRUE(r.pid) << r.error;
    const std::uint32_t root = *r.pid;
    // Settled: the sleep in front is the shell's child, and the one in the
    // background has outlived the subshell that started it. One reading of
    // /proc is not atomic: it can see the subshell alive and then its child
    // already handed to init, so the same members must be read twice.
    auto members = [&] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;  // pid, parent
        for (const auto& p : list_processes())
            if (p.session == root && p.pid != root && p.state != 'Z') out.emplace_back(p.pid, p.ppid);
        std::sort(out.begin(), out.end());
        return out;
    };
    auto settled_shape = [&](const std::vector<std::pair<std::uint32_t, std::uint32_t>>& m) {
        if (m.size() != 2) return false;
        int under_root = 0;
        for (const auto& [pid, parent] : m) {
            if (parent == root) ++under_root;
            else if (parent == m[0].first || parent == m[1].first) return false;
        }
        return under_root == 1;
    };
    Tree t{root, {root}};
    bool settled = false;
    for (int i = 0; i < 300 && !settled; ++i) {
        std::this_thread::sleep_for(10ms);
        auto first = members();
        settled = settled_shape(first) && members() == first;
        if (settled) t.all = {root, first[0].first, first[1].first};
    }
    ASSERT_TRUE(settled) << "one sleep was left to init, one runs in front";
    EXPECT_EQ(kill_process_tree(root), 3u);
    EXPECT_TRUE(all_gone(t, 5s));
}
