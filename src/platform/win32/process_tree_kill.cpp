#include "platform/process_tree_kill.h"

#include <windows.h>

#include <map>

#include "platform/win32/child_start.h"
#include "platform/win32/process_list.h"

// As taskkill /T /F does: the tree from the snapshot's parent ids, each
// process terminated. Every process is opened, and its creation time
// checked, before it joins the tree; the open handle then keeps its id from
// being reused until the kill is done, so a parent id met later still means
// that process.

namespace orvane::platform {

namespace {

struct Target {
    HANDLE handle = nullptr;
    std::uint64_t created = 0;
    bool killed = false;
};

// The process behind pid, open for termination, when it is the one created
// at `created` (any when absent) and still running.
std::optional<Target> pin(std::uint32_t pid, std::optional<std::uint64_t> created) {
    HANDLE h = ::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!h) return std::nullopt;
    auto t = creation_time(h);
    if (!t || (created && *t != *created) || ::WaitForSingleObject(h, 0) == WAIT_OBJECT_0) {
        ::CloseHandle(h);
        return std::nullopt;
    }
    return Target{h, *t};
}

// Adds the descendants of the targets that one snapshot shows; true when
// it found any.
bool collect(std::map<std::uint32_t, Target>& targets, std::uint32_t self) {
    const auto listed = list_processes_now();
    bool any = false;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& p : listed) {
            if (p.pid == 0 || p.pid == self || targets.count(p.pid)) continue;
            auto parent = targets.find(p.parent_pid);
            if (parent == targets.end()) continue;
            auto t = pin(p.pid, std::nullopt);
            if (!t) continue;
            // A child is younger than its parent; an older process naming
            // that id had a parent that ended before this one was made.
            if (t->created < parent->second.created) {
                ::CloseHandle(t->handle);
                continue;
            }
            targets.emplace(p.pid, *t);
            grew = any = true;
        }
    }
    return any;
}

std::size_t kill_new(std::map<std::uint32_t, Target>& targets) {
    std::size_t killed = 0;
    for (auto& [pid, t] : targets) {
        if (t.killed) continue;
        t.killed = true;
        if (::TerminateProcess(t.handle, 1)) ++killed;
    }
    return killed;
}

}  // namespace

std::size_t kill_process_trees(const std::vector<TreeRoot>& roots) {
    const std::uint32_t self = ::GetCurrentProcessId();
    std::map<std::uint32_t, Target> targets;
    for (const auto& r : roots) {
        if (r.pid == 0 || r.pid == self || targets.count(r.pid)) continue;
        if (auto t = pin(r.pid, r.start_time)) targets[r.pid] = *t;
    }
    if (targets.empty()) return 0;
    // Processes cannot be paused here, so the tree is killed as found and
    // a few more snapshots catch children started meanwhile.
    collect(targets, self);
    std::size_t killed = kill_new(targets);
    for (int round = 0; round < 8 && collect(targets, self); ++round) killed += kill_new(targets);
    // Termination completes asynchronously; wait (bounded) until every
    // process has ended, so none is still running when the caller goes on.
    const DWORD until = ::GetTickCount() + 2000;
    for (auto& [pid, t] : targets) {
        const DWORD now = ::GetTickCount();
        ::WaitForSingleObject(t.handle, static_cast<LONG>(until - now) > 0 ? until - now : 0);
        ::CloseHandle(t.handle);
    }
    return killed;
}

}  // namespace orvane::platform
