#include "platform/process_table.h"
#include "platform/linux/proc_stat.h"
#include "platform/process_start.h"
#include "platform/tcp_table.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

using namespace orvane::platform;

namespace {
const ProcessEntry* find(const ProcessTable& t, std::uint32_t pid) {
    for (const auto& p : t.processes())
        if (p.pid == pid) return &p;
    return nullptr;
}

int open_fds() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Refreshes either reading everything or following the given processes;
// both must see the same changes of the processes they read.
struct Refresh : ::testing::TestWithParam<bool> {
    void operator()(ProcessTable& t, std::unordered_set<std::uint32_t> followed) {
        if (GetParam())
            t.refresh(followed);
        else
            t.refresh();
    }
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Modes, Refresh, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Following" : "Everything"; });

TEST_P(Refresh, ListsAChildWithNameExecutableArgumentsAndParent) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", "sleep 30; exit", "a b", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ProcessTable t;
    const auto pid = static_cast<std::uint32_t>(child);
    auto& refresh = *this;
    const ProcessEntry* e = nullptr;
    for (int i = 0; i < 200; ++i) {  // until the exec has happened
        refresh(t, {pid});
        e = find(t, static_cast<std::uint32_t>(child));
        if (e && e->name == "sh" && !e->cmdline.empty()) break;  // exec sets the name first
        ::usleep(5000);
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "sh");
    ASSERT_TRUE(e->exe);
    EXPECT_EQ(*e->exe, std::filesystem::canonical("/bin/sh").string());
    EXPECT_EQ(e->cmdline, (std::vector<std::string>{"sh", "-c", "sleep 30; exit", "a b"}));
    EXPECT_EQ(e->parent_pid, static_cast<std::uint32_t>(::getpid()));

    // Once killed and not yet reaped it is a zombie, which is not listed.
    ::kill(child, SIGKILL);
    for (int i = 0; i < 200; ++i) {
        refresh(t, {pid});
        if (!find(t, static_cast<std::uint32_t>(child))) break;
        ::usleep(5000);
    }
    EXPECT_FALSE(find(t, static_cast<std::uint32_t>(child)));
    ::waitpid(child, nullptr, 0);
}

TEST_P(Refresh, SeesAFollowedProcessExecAndItsAdoptionAfterItsParentEnds) {
    // sh starts a child shell that later execs sleep; then the outer sh
    // ends, leaving the child to be adopted.
    int pids[2];
    ASSERT_EQ(::pipe(pids), 0);
    pid_t outer = ::fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        ::dup2(pids[1], 1);
        ::execl("/bin/sh", "sh", "-c",
                "sh -c 'sleep 0.5; exec sleep 30' & echo $!; sleep 0.3; exit", "",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pids[1]);
    char buf[32] = {};
    ASSERT_GT(::read(pids[0], buf, sizeof buf - 1), 0);
    ::close(pids[0]);
    const auto inner = static_cast<std::uint32_t>(std::atoi(buf));
    ASSERT_GT(inner, 0u);
    ProcessTable t;
    auto& refresh = *this;
    const std::unordered_set<std::uint32_t> followed{inner, static_cast<std::uint32_t>(outer)};
    refresh(t, followed);
    ::waitpid(outer, nullptr, 0);  // the outer shell ends after 0.3 s
    const ProcessEntry* e = nullptr;
    for (int i = 0; i < 300; ++i) {
        refresh(t, followed);
        e = find(t, inner);
        // Midway through the exec the name changes before the arguments.
        if (e && e->name == "sleep" && !e->cmdline.empty() && e->parent_pid != static_cast<std::uint32_t>(outer))
            break;
        ::usleep(10000);
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "sleep");
    EXPECT_EQ(e->cmdline, (std::vector<std::string>{"sleep", "30"}));
    auto now = read_proc_stat(inner);
    ASSERT_TRUE(now);
    EXPECT_EQ(e->parent_pid, now->ppid);
    EXPECT_EQ(e->start_time, now->start_time);
    ::kill(static_cast<pid_t>(inner), SIGKILL);
}

// Following some processes, a new process elsewhere costs one stat read: it
// has only its kernel name until a refresh of everything reads it whole. One
// started below a followed process, however deep, is read whole at once.
TEST(ProcessTable, FollowingReadsOnlyNewProcessesBelowWhatItFollows) {
    auto start = [](const char* script) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", script, "", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    pid_t parent = start("sleep 0.5; sh -c 'sleep 31' & wait");
    ASSERT_GT(parent, 0);
    ProcessTable t;
    t.refresh();
    pid_t elsewhere = start("exec sleep 32");
    ASSERT_GT(elsewhere, 0);
    // Followed as the port watcher does: the process and all seen below it.
    std::unordered_set<std::uint32_t> followed{static_cast<std::uint32_t>(parent)};
    const ProcessEntry* deep = nullptr;
    for (int i = 0; i < 300 && !deep; ++i) {
        ::usleep(10000);
        t.refresh(followed);
        for (const auto& p : t.processes()) {
            if (p.parent_pid && followed.count(*p.parent_pid)) followed.insert(p.pid);
            if (p.cmdline == std::vector<std::string>{"sleep", "31"}) deep = &p;
        }
    }
    ASSERT_TRUE(deep) << "the grandchild of the followed shell is read whole";
    const ProcessEntry* other = find(t, static_cast<std::uint32_t>(elsewhere));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->cmdline.empty());
    EXPECT_FALSE(other->exe);
    t.refresh();
    other = find(t, static_cast<std::uint32_t>(elsewhere));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->cmdline, (std::vector<std::string>{"sleep", "32"}));
    ::kill(elsewhere, SIGKILL);
    ::kill(parent, SIGKILL);
    ::waitpid(elsewhere, nullptr, 0);
    ::waitpid(parent, nullptr, 0);
}

TEST(ProcessTable, KeptDescriptorsAreReleased) {
    const int before = open_fds();
    {
        ProcessTable t;
        t.refresh();
        std::unordered_set<std::uint32_t> all;
        for (const auto& p : t.processes()) all.insert(p.pid);
        t.refresh(all);
        t.refresh(all);
        EXPECT_GT(open_fds(), before);  // followed processes' files are kept open
        t.refresh({});
        EXPECT_EQ(open_fds(), before);  // and closed once not followed
        t.refresh(all);
    }
    EXPECT_EQ(open_fds(), before);
}

TEST(TcpSockets, OwnListeningSocketIsFoundWithItsOwner) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    std::uint16_t port = ntohs(a.sin_port);

    auto r = tcp_sockets(true);
    ASSERT_TRUE(std::holds_alternative<std::vector<TcpSocket>>(r));
    const auto& list = std::get<std::vector<TcpSocket>>(r);
    auto it = std::find_if(list.begin(), list.end(), [&](const TcpSocket& s) { return s.local_port == port; });
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->state, TcpState::Listen);
    EXPECT_EQ(it->pids, std::vector<std::uint32_t>{static_cast<std::uint32_t>(::getpid())});
    EXPECT_EQ(it->local_addr.bytes[0], 127);
    for (const auto& s : list) EXPECT_EQ(s.state, TcpState::Listen);
    ::close(fd);
}

namespace {

struct Listener {
    int fd = -1;
    std::uint16_t port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);  // inherited by a forked child
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 1) != 0) return;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

std::vector<std::uint32_t> owners(const TcpSockets& r, std::uint16_t port) {
    const auto* list = std::get_if<std::vector<TcpSocket>>(&r);
    if (!list) return {{0xffffffffu}};
    for (const auto& s : *list)
        if (s.local_port == port) {
            auto pids = s.pids;
            std::sort(pids.begin(), pids.end());
            return pids;
        }
    return {};
}

}  // namespace

TEST(TcpListenerTable, FollowsOwnersAsSocketsAreInheritedOpenedAndClosed) {
    const auto self = static_cast<std::uint32_t>(::getpid());
    OwnerCandidates candidates{{self, *process_start_time(self)}};
    Listener first;
    ASSERT_GT(first.port, 0);
    TcpListenerTable table;
    EXPECT_EQ(owners(table.refresh({}), first.port), std::vector<std::uint32_t>{});  // no candidate holds it
    EXPECT_EQ(owners(table.refresh(candidates), first.port), std::vector<std::uint32_t>{self});
    EXPECT_EQ(owners(table.refresh(candidates), first.port), std::vector<std::uint32_t>{self});

    // A child inherits the socket: found as a new candidate.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const auto kid = static_cast<std::uint32_t>(child);
    std::optional<std::uint64_t> kid_start;
    for (int i = 0; i < 100 && !kid_start; ++i) kid_start = process_start_time(kid);
    ASSERT_TRUE(kid_start);
    candidates.emplace(kid, *kid_start);
    EXPECT_EQ(owners(table.refresh(candidates), first.port), (std::vector<std::uint32_t>{std::min(self, kid), std::max(self, kid)}));

    // A known candidate opens another listener.
    Listener second;
    ASSERT_GT(second.port, 0);
    auto r = table.refresh(candidates);
    EXPECT_EQ(owners(r, second.port), std::vector<std::uint32_t>{self});
    EXPECT_EQ(owners(r, first.port).size(), 2u);

    // We close our copy: only the child holds the first socket.
    first.close();
    EXPECT_EQ(owners(table.refresh(candidates), first.port), std::vector<std::uint32_t>{kid});

    // The child ends: the socket is gone with it.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    candidates.erase(kid);
    r = table.refresh(candidates);
    EXPECT_EQ(owners(r, first.port), std::vector<std::uint32_t>{});
    EXPECT_EQ(owners(r, second.port), std::vector<std::uint32_t>{self});
}
