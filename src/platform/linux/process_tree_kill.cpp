#include "platform/process_tree_kill.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>

#include "platform/linux/proc_stat.h"

// Processes are found through /proc. Each one is stopped first, so none can
// start new children while the tree is collected, then all are killed.
// Signals go through pidfds opened after checking each process's start time
// (ticks since boot), so a pid reused after the check is never hit either.

namespace orvane::platform {

namespace {

struct Target {
    int pidfd = -1;
    std::uint64_t start_time = 0;
};

// A pidfd for pid, only when the process behind it is still the one that
// started at `start_time`.
int pin_process(std::uint32_t pid, std::uint64_t start_time) {
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd < 0) return -1;
    auto now = read_proc_stat(pid);
    if (!now || now->start_time != start_time || now->state == 'Z') {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool send(int pidfd, int sig) { return ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0; }

}  // namespace

std::size_t kill_process_trees(const std::vector<TreeRoot>& roots) {
    const auto self = static_cast<std::uint32_t>(::getpid());
    std::map<std::uint32_t, Target> targets;
    struct Session {
        std::uint32_t leader;
        std::uint64_t start_time;
    };
    std::vector<Session> sessions;
    for (const auto& r : roots) {
        if (r.pid == 0 || r.pid == self || targets.count(r.pid)) continue;
        auto root = read_proc_stat(r.pid);
        if (!root || (r.start_time && root->start_time != *r.start_time)) continue;
        int fd = pin_process(r.pid, root->start_time);
        if (fd < 0) continue;
        targets[r.pid] = {fd, root->start_time};
        send(fd, SIGSTOP);
        if (root->session == r.pid) sessions.push_back({r.pid, root->start_time});
    }
    if (targets.empty()) return 0;
    // Stopped processes cannot fork, so a few rounds collect the whole tree;
    // each round reads the process table once for every root.
    for (int round = 0; round < 64; ++round) {
        bool grew = false;
        for (const auto& p : list_processes()) {
            if (p.pid == self || targets.count(p.pid) || p.state == 'Z') continue;
            // A member of a root's session started after its leader did; an
            // older process with that session id cannot be one of ours.
            bool in_session = false;
            for (const auto& s : sessions) in_session = in_session || (p.session == s.leader && p.start_time >= s.start_time);
            if (!targets.count(p.ppid) && !in_session) continue;
            int cfd = pin_process(p.pid, p.start_time);
            if (cfd < 0) continue;
            targets[p.pid] = {cfd, p.start_time};
            send(cfd, SIGSTOP);
            grew = true;
        }
        if (!grew) break;
    }
    std::size_t killed = 0;
    for (auto& [id, t] : targets) {
        if (send(t.pidfd, SIGKILL)) ++killed;
        ::close(t.pidfd);
    }
    return killed;
}

}  // namespace orvane::platform
