#include "platform/process_tree_kill.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>

#include "platform/linux/proc_stat.h"

// Processes are found through /proc. Each one is stopped first, so none can
// start new children while the tree is collected, then all are killed.
// Signals go through pidfds opened after checking each process's start time
// (ticks since boot), so a pid reused after the check is never hit either.
// A killed process dies once the scheduler gets to it, which on a loaded
// machine can be after the call returned; the call waits (bounded) until
// every one of them has ended, so that nothing is left running when the
// program that asked ends right after.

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

// A pidfd polls readable once its process has ended.
void wait_ended(std::vector<pollfd>& fds, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!fds.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        int n = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (n < 0 && errno != EINTR) return;
        std::erase_if(fds, [](const pollfd& p) { return p.revents != 0; });
    }
}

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
    std::vector<pollfd> dying;
    for (auto& [id, t] : targets)
        if (send(t.pidfd, SIGKILL)) {
            ++killed;
            dying.push_back({t.pidfd, POLLIN, 0});
        }
    wait_ended(dying, std::chrono::seconds(2));
    for (auto& [id, t] : targets) ::close(t.pidfd);
    return killed;
}

}  // namespace orvane::platform
