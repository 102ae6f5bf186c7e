/*
 * Starts child processes with posix_spawn in two ways. run_process captures stdout and stderr,
 * feeds optional stdin, and applies a time-out and an output limit before reaping the child.
 * spawn_detached starts the program in a new session with stdio on /dev/null and leaves a thread
 * to reap it. Both find argv[0] with find_program, build the child's environment from ours plus
 * the EnvChange entries, and use a SpawnPlan that resets signals. start_child creates
 * close-on-exec pipes, spawns, closes the child's pipe ends and returns ours in a Child.
 */
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <thread>

// The C library's environment of this process, which build_env copies.
extern char** environ;

namespace orvane::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The child's environment: ours with the changes applied.
std::vector<std::string> build_env(const std::vector<EnvChange>& changes) {
    // The map gives lookup and the order vector keeps names in first-seen order, so inherited
    // names keep their places and new ones are appended. A name repeated in environ keeps its
    // first place but takes the later value.
    std::map<std::string, std::string> env;
    std::vector<std::string> order;
    // An entry without '=' is dropped.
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
            // A change with no value removes the name; its key stays in order, but the find below
            // skips it.
            env.erase(c.name);
        }
    }
    std::vector<std::string> out;
    for (const auto& k : order)
        if (auto it = env.find(k); it != env.end()) out.push_back(k + "=" + it->second);
    return out;
}

// The pointers point into v's strings, so v must outlive the result and stay unchanged. The final
// nullptr ends the list as exec expects.
std::vector<char*> c_strings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

struct Child {
    // -1 means no process, or that descriptor is not held.
    pid_t pid = -1;
    int in_fd = -1, out_fd = -1, err_fd = -1;
    std::string error;
};

// File actions and attributes of one posix_spawn, released with it.
struct SpawnPlan {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnPlan() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnPlan() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    // stdio from the given descriptors, -1 meaning the null device; every
    // other descriptor closed; then the working folder.
    void set_files(int in, int out, int err, const std::string& cwd) {
        const int fds[3] = {in, out, err};
        for (int target = 0; target < 3; ++target) {
            // A dup2 copy does not carry close-on-exec, so the child keeps these stdio ends while
            // the pipes' original descriptors close.
            if (fds[target] >= 0) posix_spawn_file_actions_adddup2(&actions, fds[target], target);
            else posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
        }
        // Whatever another thread opened without close-on-exec stays ours.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    }
    // Default signal handling and an empty mask, whatever this process set.
    void set_flags(short flags) {
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        // A process group of 0 makes the child the leader of a new group with its own pid. This
        // applies only with the POSIX_SPAWN_SETPGROUP flag, which start_child passes and
        // spawn_detached does not.
        posix_spawnattr_setpgroup(&attr, 0);
        // SETSIGDEF and SETSIGMASK are always added, so the two signal sets above take effect.
        posix_spawnattr_setflags(&attr, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
    }
    // The C library starts the child without copying our address space and
    // reports a failed exec or folder change as the result.
    int spawn(pid_t& pid, const std::string& path, std::vector<std::string>& argv, std::vector<std::string>& env) {
        // cargv and cenv point into argv and env, which is why these are passed by reference and
        // must stay alive through the call.
        auto cargv = c_strings(argv);
        auto cenv = c_strings(env);
        return ::posix_spawn(&pid, path.c_str(), &actions, &attr, cargv.data(), cenv.data());
    }
};

// The program's path, or the reason it cannot run.
std::optional<std::string> program_for(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty() || argv[0].empty()) {
        error = "no program given";
        return std::nullopt;
    }
    ProgramPath found = find_program(argv[0]);
    // found.error is an errno value, turned into its message.
    if (!found.path) error = ::strerror(found.error);
    return found.path;
}

// Starts argv in a new process group, so a time-out can kill the child
// together with whatever it started.
Child start_child(const std::vector<std::string>& argv, const ProcessOptions& opts, bool capture) {
    Child c;
    auto path = program_for(argv, c.error);
    if (!path) return c;
    // -1 marks a pipe not created: stdin gets a pipe only when stdin_data is given, output only
    // when capture is set.
    int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    auto close_all = [&] {
        for (int* p : {in_pipe, out_pipe, err_pipe})
            for (int i = 0; i < 2; ++i)
                if (p[i] >= 0) ::close(p[i]);
    };
    // If any pipe2 fails, the pipes already opened are closed before returning.
    if ((opts.stdin_data && ::pipe2(in_pipe, O_CLOEXEC) != 0) ||
        (capture && (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0))) {
        c.error = ::strerror(errno);
        close_all();
        return c;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = build_env(opts.env);
    SpawnPlan plan;
    // The child gets the read end of the stdin pipe and the write ends of the output pipes. Any
    // that are -1 become /dev/null, so with no stdin_data the child reads /dev/null.
    plan.set_files(in_pipe[0], out_pipe[1], err_pipe[1], opts.cwd.value_or(""));
    plan.set_flags(POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    if (int rc = plan.spawn(pid, *path, args, envs); rc != 0) {
        c.error = ::strerror(rc);
        close_all();
        return c;
    }
    c.pid = pid;
    // Closing our copies of the child's ends lets the output pipes report end of file once the
    // child and anything that inherited them exit.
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
    // The callback gets the pid before any output is read.
    if (opts.started) opts.started(c.pid);
    std::optional<Clock::time_point> deadline;
    if (opts.timeout) deadline = Clock::now() + *opts.timeout;

    std::string_view to_write = opts.stdin_data ? std::string_view(*opts.stdin_data) : std::string_view();
    // Non-blocking stdin means a large input is written in parts, so the loop keeps draining
    // output instead of stalling on a full pipe.
    if (c.in_fd >= 0) ::fcntl(c.in_fd, F_SETFL, O_NONBLOCK);
    // Empty input is closed at once, so the child sees end of file straight away.
    if (c.in_fd >= 0 && to_write.empty()) {
        ::close(c.in_fd);
        c.in_fd = -1;
    }
    char buf[65536];
    // The loop runs until both output pipes have closed. If they close first, any input not yet
    // written is dropped.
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
            // With a deadline, each wait is capped at 1000 ms; without one poll waits indefinitely
            // (-1).
            wait_ms = static_cast<int>(std::min<long long>(left, 1000));
        }
        int pr = ::poll(fds, nfds, wait_ms);
        if (pr < 0) {
            // An interrupted poll retries. Any other poll error leaves the loop, and the child is
            // then waited for without being killed.
            if (errno == EINTR) continue;
            break;
        }
        auto drain = [&](int idx, int& fd, std::string& into) {
            // POLLHUP and POLLERR also trigger a read, so end of file or an error is seen and the
            // descriptor closed.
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
        // The limit applies to stdout and stderr together. Going over it discards both and kills
        // the child below.
        if (opts.output_limit && r.out.size() + r.err.size() > *opts.output_limit) {
            r.over_limit = true;
            r.out.clear();
            r.err.clear();
            break;
        }
        if (idx_in >= 0 && (fds[idx_in].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = ::write(c.in_fd, to_write.data(), to_write.size());
            if (w > 0) to_write.remove_prefix(static_cast<size_t>(w));
            // Closing after the last byte gives the child end of file; any other write error also
            // closes it.
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || to_write.empty()) {
                ::close(c.in_fd);
                c.in_fd = -1;
            }
        }
    }
    for (int fd : {c.in_fd, c.out_fd, c.err_fd})
        if (fd >= 0) ::close(fd);
    // The negative pid sends SIGKILL to the whole process group the child leads, reaching whatever
    // it started too.
    if (r.timed_out || r.over_limit) ::kill(-c.pid, SIGKILL);
    int status = 0;
    pid_t w;
    do w = ::waitpid(c.pid, &status, 0);
    while (w < 0 && errno == EINTR);
    // exit_code is set only on a normal exit. A child ended by a signal leaves it as it was.
    if (w == c.pid && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    return r;
}

SpawnResult spawn_detached(const std::vector<std::string>& argv, const ProcessOptions& opts) {
    SpawnResult res;
    auto path = program_for(argv, res.error);
    if (!path) return res;
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = build_env(opts.env);
    SpawnPlan plan;
    // A detached child gets no pipes: all three stdio descriptors go to /dev/null.
    plan.set_files(-1, -1, -1, opts.cwd.value_or(""));
    // SETSID puts the child in a new session, apart from our process group and terminal.
    plan.set_flags(POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    if (int rc = plan.spawn(pid, *path, args, envs); rc != 0) {
        res.error = ::strerror(rc);
        return res;
    }
    // A waiter collects the exit status, so the child never lingers as our
    // zombie however long it runs.
    try {
        // If creating the thread throws, the error is swallowed and the child is still reported as
        // started.
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
    }
    res.pid = static_cast<std::uint32_t>(pid);
    return res;
}

}  // namespace orvane::platform
