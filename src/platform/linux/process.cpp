#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <map>

extern char** environ;

namespace orvane::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The child's environment: ours with the changes applied.
std::vector<std::string> build_env(const std::vector<EnvChange>& changes) {
    std::map<std::string, std::string> env;
    std::vector<std::string> order;
    for (char** e = environ; e && *e; ++e) {
        std::string kv(*e);
        auto eq = kv.find('=');
        if (eq == std::string::npos) continue;
        std::string k = kv.substr(0, eq);
        if (!env.count(k)) order.push_back(k);
        env[k] = kv.substr(eq + 1);
    }
    for (const auto& c : changes) {
        if (c.value) {
            if (!env.count(c.name)) order.push_back(c.name);
            env[c.name] = *c.value;
        } else {
            env.erase(c.name);
        }
    }
    std::vector<std::string> out;
    for (const auto& k : order)
        if (auto it = env.find(k); it != env.end()) out.push_back(k + "=" + it->second);
    return out;
}

std::vector<char*> c_strings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

struct Child {
    pid_t pid = -1;
    int in_fd = -1, out_fd = -1, err_fd = -1;
    std::string error;
};

// Forks and execs argv in a new process group, so a time-out can kill the
// child together with whatever it started.
Child start_child(const std::vector<std::string>& argv, const ProcessOptions& opts, bool capture) {
    Child c;
    if (argv.empty() || argv[0].empty()) {
        c.error = "no program given";
        return c;
    }
    int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1}, exec_pipe[2] = {-1, -1};
    auto close_all = [&] {
        for (int* p : {in_pipe, out_pipe, err_pipe, exec_pipe})
            for (int i = 0; i < 2; ++i)
                if (p[i] >= 0) ::close(p[i]);
    };
    if (::pipe2(exec_pipe, O_CLOEXEC) != 0 ||
        (opts.stdin_data && ::pipe2(in_pipe, O_CLOEXEC) != 0) ||
        (capture && (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0))) {
        c.error = ::strerror(errno);
        close_all();
        return c;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = build_env(opts.env);
    auto cargv = c_strings(args);
    auto cenv = c_strings(envs);
    std::string cwd = opts.cwd.value_or("");

    pid_t pid = ::fork();
    if (pid < 0) {
        c.error = ::strerror(errno);
        close_all();
        return c;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        // Restore default signal handling the parent may have changed.
        ::signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(opts.stdin_data ? in_pipe[0] : devnull, 0);
        ::dup2(capture ? out_pipe[1] : devnull, 1);
        ::dup2(capture ? err_pipe[1] : devnull, 2);
        // Whatever another thread opened without close-on-exec stays ours.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
            int e = errno;
            (void)!::write(exec_pipe[1], &e, sizeof e);
            ::_exit(127);
        }
        ::execvpe(cargv[0], cargv.data(), cenv.data());
        int e = errno;
        (void)!::write(exec_pipe[1], &e, sizeof e);
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(exec_pipe[1]);
    exec_pipe[1] = -1;
    int child_errno = 0;
    ssize_t n;
    do n = ::read(exec_pipe[0], &child_errno, sizeof child_errno);
    while (n < 0 && errno == EINTR);
    ::close(exec_pipe[0]);
    exec_pipe[0] = -1;
    if (n == sizeof child_errno) {
        c.error = ::strerror(child_errno);
        ::waitpid(pid, nullptr, 0);
        close_all();
        return c;
    }
    c.pid = pid;
    if (in_pipe[0] >= 0) ::close(in_pipe[0]);
    if (out_pipe[1] >= 0) ::close(out_pipe[1]);
    if (err_pipe[1] >= 0) ::close(err_pipe[1]);
    c.in_fd = in_pipe[1];
    c.out_fd = out_pipe[0];
    c.err_fd = err_pipe[0];
    return c;
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& opts) {
    ProcessResult r;
    Child c = start_child(argv, opts, true);
    if (c.pid < 0) {
        r.error = c.error;
        return r;
    }
    r.started = true;
    std::optional<Clock::time_point> deadline;
    if (opts.timeout) deadline = Clock::now() + *opts.timeout;

    std::string_view to_write = opts.stdin_data ? std::string_view(*opts.stdin_data) : std::string_view();
    if (c.in_fd >= 0) ::fcntl(c.in_fd, F_SETFL, O_NONBLOCK);
    if (c.in_fd >= 0 && to_write.empty()) {
        ::close(c.in_fd);
        c.in_fd = -1;
    }
    char buf[65536];
    while (c.out_fd >= 0 || c.err_fd >= 0) {
        pollfd fds[3];
        int nfds = 0;
        int idx_out = -1, idx_err = -1, idx_in = -1;
        if (c.out_fd >= 0) { idx_out = nfds; fds[nfds++] = {c.out_fd, POLLIN, 0}; }
        if (c.err_fd >= 0) { idx_err = nfds; fds[nfds++] = {c.err_fd, POLLIN, 0}; }
        if (c.in_fd >= 0) { idx_in = nfds; fds[nfds++] = {c.in_fd, POLLOUT, 0}; }
        int wait_ms = -1;
        if (deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                r.timed_out = true;
                break;
            }
            wait_ms = static_cast<int>(std::min<long long>(left, 1000));
        }
        int pr = ::poll(fds, nfds, wait_ms);
        if (pr < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto drain = [&](int idx, int& fd, std::string& into) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t got = ::read(fd, buf, sizeof buf);
            if (got > 0) {
                into.append(buf, static_cast<size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                ::close(fd);
                fd = -1;
            }
        };
        drain(idx_out, c.out_fd, r.out);
        drain(idx_err, c.err_fd, r.err);
        if (idx_in >= 0 && (fds[idx_in].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = ::write(c.in_fd, to_write.data(), to_write.size());
            if (w > 0) to_write.remove_prefix(static_cast<size_t>(w));
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || to_write.empty()) {
                ::close(c.in_fd);
                c.in_fd = -1;
            }
        }
    }
    for (int fd : {c.in_fd, c.out_fd, c.err_fd})
        if (fd >= 0) ::close(fd);
    if (r.timed_out) ::kill(-c.pid, SIGKILL);
    int status = 0;
    pid_t w;
    do w = ::waitpid(c.pid, &status, 0);
    while (w < 0 && errno == EINTR);
    if (w == c.pid && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    return r;
}

SpawnResult spawn_detached(const std::vector<std::string>& argv, const ProcessOptions& opts) {
    // A double fork: the middle process exits at once, so the real child is
    // adopted by init and never lingers as our zombie.
    SpawnResult res;
    int pid_pipe[2];
    if (::pipe2(pid_pipe, O_CLOEXEC) != 0) {
        res.error = ::strerror(errno);
        return res;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = build_env(opts.env);
    auto cargv = c_strings(args);
    auto cenv = c_strings(envs);
    std::string cwd = opts.cwd.value_or("");
    if (args.empty() || args[0].empty()) {
        ::close(pid_pipe[0]);
        ::close(pid_pipe[1]);
        res.error = "no program given";
        return res;
    }
    pid_t mid = ::fork();
    if (mid < 0) {
        res.error = ::strerror(errno);
        ::close(pid_pipe[0]);
        ::close(pid_pipe[1]);
        return res;
    }
    if (mid == 0) {
        ::setsid();
        int exec_pipe[2];
        if (::pipe2(exec_pipe, O_CLOEXEC) != 0) ::_exit(1);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
                int e = errno;
                (void)!::write(exec_pipe[1], &e, sizeof e);
                ::_exit(127);
            }
            ::execvpe(cargv[0], cargv.data(), cenv.data());
            int e = errno;
            (void)!::write(exec_pipe[1], &e, sizeof e);
            ::_exit(127);
        }
        ::close(exec_pipe[1]);
        int e = 0;
        std::int64_t msg[2] = {pid, 0};
        if (pid < 0) {
            msg[1] = errno;
        } else if (::read(exec_pipe[0], &e, sizeof e) == sizeof e) {
            msg[1] = e;
        }
        (void)!::write(pid_pipe[1], msg, sizeof msg);
        ::_exit(0);
    }
    ::close(pid_pipe[1]);
    std::int64_t msg[2] = {-1, 0};
    ssize_t n;
    do n = ::read(pid_pipe[0], msg, sizeof msg);
    while (n < 0 && errno == EINTR);
    ::close(pid_pipe[0]);
    while (::waitpid(mid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (n != sizeof msg || msg[0] < 0) {
        res.error = n == sizeof msg ? ::strerror(static_cast<int>(msg[1])) : "could not start";
        return res;
    }
    if (msg[1] != 0) {
        res.error = ::strerror(static_cast<int>(msg[1]));
        return res;
    }
    res.pid = static_cast<std::uint32_t>(msg[0]);
    return res;
}

}  // namespace orvane::platform
