/*
 * Checks the process and TCP tables against a process and a socket the test makes itself. A forked
 * child execs /bin/sh, and ProcessTable::refresh is polled until the child shows up with its name
 * and command line; then its executable, arguments and parent are checked. After SIGKILL the table
 * is polled again until the child drops out, and only then is it reaped. A loopback listener on a
 * port the system picks must come back from tcp_sockets(true) with this process as its only owner.
 */
#include "platform/process_table.h"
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

using namespace orvane::platform;

namespace {
// Linear search of the last refresh, returning a pointer into t's own list, or nullptr when no
// entry has that pid.
const ProcessEntry* find(const ProcessTable& t, std::uint32_t pid) {
    for (const auto& p : t.processes())
        if (p.pid == pid) return &p;
    return nullptr;
}
}  // namespace

TEST(ProcessTable, ListsAChildWithNameExecutableArgumentsAndParent) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // In the child, exec replaces it with sh; if exec fails, _exit ends it without running the
    // parent's atexit handlers or flushing its copied stdio buffers.
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", "sleep 30; exit", "a b", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ProcessTable t;
    const ProcessEntry* e = nullptr;
    // Up to 200 tries 5 ms apart, about a second, because the table can see the forked child
    // before its exec has happened.
    for (int i = 0; i < 200; ++i) {  // until the exec has happened
        t.refresh();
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
    // The same one-second poll, since the killed child may still be listed for a moment after kill
    // returns.
    for (int i = 0; i < 200; ++i) {
        t.refresh();
        if (!find(t, static_cast<std::uint32_t>(child))) break;
        ::usleep(5000);
    }
    EXPECT_FALSE(find(t, static_cast<std::uint32_t>(child)));
    ::waitpid(child, nullptr, 0);
}

TEST(TcpSockets, OwnListeningSocketIsFoundWithItsOwner) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    // Port 0 was left in the address, so bind let the system choose a port; getsockname reads the
    // chosen one back.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    std::uint16_t port = ntohs(a.sin_port);

    // With true, every returned socket must be in the Listen state, as the final loop checks.
    auto r = tcp_sockets(true);
    ASSERT_TRUE(std::holds_alternative<std::vector<TcpSocket>>(r));
    const auto& list = std::get<std::vector<TcpSocket>>(r);
    auto it = std::find_if(list.begin(), list.end(), [&](const TcpSocket& s) { return s.local_port == port; });
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->state, TcpState::Listen);
    // Exactly one owner is expected: this process, which created the socket.
    EXPECT_EQ(it->pids, std::vector<std::uint32_t>{static_cast<std::uint32_t>(::getpid())});
    EXPECT_EQ(it->local_addr.bytes[0], 127);
    for (const auto& s : list) EXPECT_EQ(s.state, TcpState::Listen);
    ::close(fd);
}
