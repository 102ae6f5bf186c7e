#include "platform/pty.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/process_start.h"
#include "platform/system.h"

extern char** environ;

namespace orvane::platform {

namespace {

// After the program has exited, output still buffered in the terminal is
// read for at most this long; a background process that keeps writing
// cannot hold the console open past it.
constexpr auto kDrainBudget = std::chrono::milliseconds(200);

// The terminal hands over at most a few kilobytes per read. While output
// streams, what else is already waiting is taken in the same call, without
// another wait, so the reader feeds the engine in large chunks and asks for
// a repaint once per chunk rather than once per few kilobytes.
std::size_t read_more(int fd, char* buf, std::size_t len) {
    std::size_t got = 0;
    while (got < len) {
        ssize_t n = ::read(fd, buf + got, len - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Empty for now (EAGAIN), or ended: the next call sees that.
        break;
    }
    return got;
}

int open_pidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// This process's environment with the changes applied in order.
std::vector<std::string> child_environment(const std::vector<EnvChange>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    for (const auto& c : changes) {
        const std::string prefix = c.name + "=";
        std::erase_if(env, [&](const std::string& kv) { return kv.starts_with(prefix); });
        if (c.value) env.push_back(prefix + *c.value);
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> out;
    out.reserve(v.size() + 1);
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

struct ChildState {
    pid_t pid = -1;
    int pidfd = -1;
    std::optional<std::uint64_t> start_time;
    std::mutex lock;
    bool reaped = false;
    std::optional<int> exit_status;  // known once reaped here

    // Collects the exit status when the program has ended; true once reaped.
    bool try_reap() {
        std::lock_guard g(lock);
        if (reaped) return true;
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status)) exit_status = WEXITSTATUS(status);
            else if (WIFSIGNALED(status)) exit_status = 128 + WTERMSIG(status);
        }
        if (r == pid || (r < 0 && errno == ECHILD)) reaped = true;
        return reaped;
    }

    ~ChildState() {
        if (try_reap()) {
            close_fd(pidfd);
            return;
        }
        // Still running (being killed, or hung up by the closed console):
        // reap it later so it never lingers as a zombie.
        pid_t p = pid;
        int fd = pidfd;
        std::thread([p, fd] {
            while (::waitpid(p, nullptr, 0) < 0 && errno == EINTR) {
            }
            if (fd >= 0) ::close(fd);
        }).detach();
    }
};

// The slave side of the terminal pair, kept open until a program starts on it.
struct PtySlaveEnd {
    int fd = -1;
    ~PtySlaveEnd() { close_fd(fd); }
};

struct PtyState {
    int master = -1;
    int closed_event = -1;  // signalled when the master side is released
    std::mutex lock;
    std::shared_ptr<ChildState> child;

    ~PtyState() {
        close_fd(master);
        close_fd(closed_event);
    }
};

std::optional<PtyPair> open_pty(PtySize size, std::string& error) {
    auto state = std::make_shared<PtyState>();
    state->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (state->master < 0 || ::grantpt(state->master) != 0 || ::unlockpt(state->master) != 0) {
        error = ::strerror(errno);
        return std::nullopt;
    }
    char name[128];
    if (::ptsname_r(state->master, name, sizeof name) != 0) {
        error = ::strerror(errno);
        return std::nullopt;
    }
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = ::strerror(errno);
        return std::nullopt;
    }
    state->closed_event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->closed_event < 0 || ::fcntl(state->master, F_SETFL, O_NONBLOCK) != 0) {
        error = ::strerror(errno);
        ::close(slave);
        return std::nullopt;
    }
    winsize ws{};
    ws.ws_row = size.rows;
    ws.ws_col = size.cols;
    ::ioctl(state->master, TIOCSWINSZ, &ws);
    PtyPair pair;
    pair.master = std::make_unique<PtyMaster>(state);
    auto end = std::make_unique<PtySlaveEnd>();
    end->fd = slave;
    pair.slave = std::make_unique<PtySlave>(std::move(end), state);
    return pair;
}

PtySlave::PtySlave(std::unique_ptr<PtySlaveEnd> end, std::shared_ptr<PtyState> s)
    : end_(std::move(end)), s_(std::move(s)) {}

PtySlave::~PtySlave() = default;

std::unique_ptr<PtyChild> PtySlave::spawn(const PtyCommand& cmd, std::string& error) {
    if (cmd.program.empty()) {
        error = "no program given";
        return nullptr;
    }
    if (!end_ || end_->fd < 0) {
        error = "the console's slave side is gone";
        return nullptr;
    }
    // The program is found here, before the child changes folder.
    ProgramPath program = find_program(cmd.program);
    if (!program.path) {
        error = ::strerror(program.error);
        return nullptr;
    }
    std::vector<std::string> argv{cmd.program};
    argv.insert(argv.end(), cmd.args.begin(), cmd.args.end());
    std::vector<std::string> envs = child_environment(cmd.env);
    auto cargv = pointers(argv);
    auto cenv = pointers(envs);
    std::string cwd;
    bool cwd_required = false;
    if (cmd.cwd) {
        cwd = *cmd.cwd;
        cwd_required = true;
    } else if (auto h = home_dir()) {
        cwd = h->string();
    }

    int exec_pipe[2];
    if (::pipe2(exec_pipe, O_CLOEXEC) != 0) {
        error = ::strerror(errno);
        return nullptr;
    }
    const int slave = end_->fd;
    pid_t pid = ::fork();
    if (pid < 0) {
        error = ::strerror(errno);
        ::close(exec_pipe[0]);
        ::close(exec_pipe[1]);
        return nullptr;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        auto fail = [&](int e) {
            (void)!::write(exec_pipe[1], &e, sizeof e);
            ::_exit(127);
        };
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::setsid() < 0) fail(errno);
        if (::ioctl(slave, TIOCSCTTY, 0) != 0) fail(errno);
        for (int target = 0; target < 3; ++target)
            if (::dup2(slave, target) < 0) fail(errno);
        if (slave > 2) ::close(slave);
        // Whatever another thread opened without close-on-exec stays ours.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0 && cwd_required) fail(errno);
        ::execve(program.path->c_str(), cargv.data(), cenv.data());
        fail(errno);
    }
    ::close(exec_pipe[1]);
    // The child cannot be reaped before we wait for it, so its id and start
    // time are certain here.
    auto child = std::make_shared<ChildState>();
    child->pid = pid;
    child->pidfd = open_pidfd(pid);
    child->start_time = process_start_time(static_cast<std::uint32_t>(pid));
    int child_errno = 0;
    ssize_t n;
    do n = ::read(exec_pipe[0], &child_errno, sizeof child_errno);
    while (n < 0 && errno == EINTR);
    ::close(exec_pipe[0]);
    if (n == static_cast<ssize_t>(sizeof child_errno)) {
        error = ::strerror(child_errno);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        child->reaped = true;
        return nullptr;
    }
    {
        std::lock_guard g(s_->lock);
        s_->child = child;
    }
    return std::make_unique<PtyChild>(child);
}

PtyChild::~PtyChild() = default;

std::optional<std::uint32_t> PtyChild::pid() const {
    if (!s_ || s_->pid <= 0) return std::nullopt;
    return static_cast<std::uint32_t>(s_->pid);
}

std::optional<std::uint64_t> PtyChild::start_time() const { return s_ ? s_->start_time : std::nullopt; }

std::optional<int> PtyChild::exit_status() {
    if (!s_ || !s_->try_reap()) return std::nullopt;
    std::lock_guard g(s_->lock);
    return s_->exit_status;
}

bool PtyChild::kill() {
    if (!s_ || s_->try_reap()) return false;
    // Through the pidfd, so a reused id can never be hit.
    if (s_->pidfd >= 0) return ::syscall(SYS_pidfd_send_signal, s_->pidfd, SIGKILL, nullptr, 0) == 0;
    return ::kill(s_->pid, SIGKILL) == 0;
}

PtyMaster::~PtyMaster() {
    if (s_ && s_->closed_event >= 0) {
        std::uint64_t one = 1;
        (void)!::write(s_->closed_event, &one, sizeof one);
    }
}

bool PtyMaster::resize(PtySize size) {
    winsize ws{};
    ws.ws_row = size.rows;
    ws.ws_col = size.cols;
    return ::ioctl(s_->master, TIOCSWINSZ, &ws) == 0;
}

std::optional<PtySize> PtyMaster::size() const {
    winsize ws{};
    if (::ioctl(s_->master, TIOCGWINSZ, &ws) != 0) return std::nullopt;
    return PtySize{ws.ws_row, ws.ws_col};
}

PtyReader::~PtyReader() = default;

long PtyReader::read(char* buf, std::size_t len) {
    if (ended_) return 0;
    std::shared_ptr<ChildState> child;
    {
        std::lock_guard g(s_->lock);
        child = s_->child;
    }
    // Once the program has exited, the drain has one budget across reads.
    auto& drain_until = drain_until_;
    if (!drain_until && child && child->try_reap()) drain_until = std::chrono::steady_clock::now() + kDrainBudget;
    for (;;) {
        if (drain_until && std::chrono::steady_clock::now() >= *drain_until) {
            ended_ = true;
            return 0;
        }
        pollfd fds[3] = {{s_->master, POLLIN, 0}, {s_->closed_event, POLLIN, 0}, {-1, POLLIN, 0}};
        int timeout = -1;
        if (drain_until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*drain_until -
                                                                              std::chrono::steady_clock::now());
            // Output the program wrote before it exited is already buffered:
            // a short wait is enough to see whether any is left.
            timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 20));
        } else if (child && child->pidfd >= 0) {
            fds[2].fd = child->pidfd;
        }
        int r = ::poll(fds, 3, timeout);
        if (r < 0) {
            if (errno == EINTR) continue;
            ended_ = true;
            return -1;
        }
        if (fds[1].revents) {
            ended_ = true;
            return 0;
        }
        if (fds[0].revents) {
            ssize_t n = ::read(s_->master, buf, len);
            if (n > 0) return static_cast<long>(n + read_more(s_->master, buf + n, len - static_cast<std::size_t>(n)));
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // EIO: no process holds the slave side any more.
            ended_ = true;
            return n == 0 || errno == EIO ? 0 : -1;
        }
        if (fds[2].revents) {
            child->try_reap();
            if (!drain_until) drain_until = std::chrono::steady_clock::now() + kDrainBudget;
            continue;
        }
        if (drain_until) {
            ended_ = true;
            return 0;
        }
    }
}

bool PtyWriter::write_all(const char* data, std::size_t len) {
    while (len > 0) {
        ssize_t n = ::write(s_->master, data, len);
        if (n > 0) {
            data += n;
            len -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // The program is not reading: wait for room, or for the console to close.
            pollfd fds[2] = {{s_->master, POLLOUT, 0}, {s_->closed_event, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return false;
            if (fds[1].revents) return false;
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace orvane::platform
