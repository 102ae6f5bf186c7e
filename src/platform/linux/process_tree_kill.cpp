#include "platform/process_tree_kill.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "platform/proc_stat.h"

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

std::vector<std::string> taskkill_command(std::uint32_t pid) {
    return {"taskkill", "/PID", std::to_string(pid), "/T", "/F"};
}

std::size_t kill_process_tree(std::uint32_t pid, std::optional<std::uint64_t> expected_start_time) {
    const auto self = static_cast<std::uint32_t>(::getpid());
    if (pid == 0 || pid == self) return 0;
    auto root = read_proc_stat(pid);
    if (!root || (expected_start_time && root->start_time != *expected_start_time)) return 0;
    std::map<std::uint32_t, Target> targets;
    int fd = pin_process(pid, root->start_time);
    if (fd < 0) return 0;
    targets[pid] = {fd, root->start_time};
    send(fd, SIGSTOP);
    const bool leads_session = root->session == pid;
    // Stopped processes cannot fork, so a few rounds collect the whole tree.
    for (int round = 0; round < 64; ++round) {
        bool grew = false;
        for (const auto& p : list_processes()) {
            if (p.pid == self || targets.count(p.pid) || p.state == 'Z') continue;
            // A member of the root's session started after its leader did;
            // an older process with that session id cannot be one of ours.
            const bool in_session = leads_session && p.session == pid && p.start_time >= root->start_time;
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

void start_process_tree_kill(std::uint32_t pid, std::optional<std::uint64_t> expected_start_time) {
    try {
        std::thread([pid, expected_start_time] { kill_process_tree(pid, expected_start_time); }).detach();
    } catch (...) {
        // A thread that cannot be started leaves the tree alone, as a kill
        // command that cannot be started would.
    }
}

}  // namespace orvane::platform
