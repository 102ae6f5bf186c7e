/*
 * Tests the decoding of sock_diag netlink replies and one live dump. message and socket_msg build
 * replies byte for byte as the kernel lays them out, so parse_sock_diag_reply is checked without a
 * socket: records carrying the request's sequence number become rows, others are skipped,
 * NLMSG_DONE ends the dump, and an error record or a length past the data fails. The last test
 * binds a listening IPv6 loopback socket and looks for it in a real dump through sock_diag_tcp,
 * skipping where the system gives none.
 */
#include "platform/linux/sock_diag.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

using namespace orvane::platform;
using namespace orvane::platform::linux_proc;

namespace {

// One netlink message as the kernel lays it out, padded to alignment.
template <class Body>
std::string message(std::uint16_t type, std::uint32_t seq, const Body& body) {
    nlmsghdr h{};
    // NLMSG_LENGTH adds the aligned header size to the body's size; the string is then rounded up
    // with NLMSG_ALIGN to a 4-byte boundary, zero-padded, so a following message starts aligned.
    h.nlmsg_len = NLMSG_LENGTH(sizeof body);
    h.nlmsg_type = type;
    h.nlmsg_seq = seq;
    std::string out(NLMSG_ALIGN(h.nlmsg_len), '\0');
    std::memcpy(out.data(), &h, sizeof h);
    // The body starts at NLMSG_HDRLEN, the header size after alignment.
    std::memcpy(out.data() + NLMSG_HDRLEN, &body, sizeof body);
    return out;
}

inet_diag_msg socket_msg(int family, const char* local, std::uint16_t port, std::uint8_t state, std::uint32_t inode) {
    inet_diag_msg m{};
    m.idiag_family = static_cast<std::uint8_t>(family);
    m.idiag_state = state;
    // The port is stored in network byte order as the kernel reports it; inet_pton writes 4 bytes
    // for AF_INET and 16 for AF_INET6 into idiag_src.
    m.id.idiag_sport = htons(port);
    ::inet_pton(family, local, m.id.idiag_src);
    m.idiag_inode = inode;
    return m;
}

}  // namespace

TEST(SockDiag, DecodesBothFamiliesSkipsOtherRequestsAndStopsAtDone) {
    // States 10 and 1 are the kernel's TCP_LISTEN and TCP_ESTABLISHED, which the checks below
    // expect as TcpState::Listen and TcpState::Established.
    std::string bytes = message(SOCK_DIAG_BY_FAMILY, 9, socket_msg(AF_INET, "127.0.0.1", 3000, 10, 111)) +
                        message(SOCK_DIAG_BY_FAMILY, 8, socket_msg(AF_INET, "10.0.0.1", 22, 10, 5)) +  // not ours
                        message(SOCK_DIAG_BY_FAMILY, 9, socket_msg(AF_INET6, "::1", 5173, 1, 222));
    std::vector<ProcNetTcpRow> rows;
    int error = 0;
    // More, because no NLMSG_DONE has come yet; the record with sequence 8 adds no row.
    EXPECT_EQ(parse_sock_diag_reply(bytes, 9, rows, error), DiagReply::More);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].socket.local_port, 3000);
    EXPECT_EQ(rows[0].socket.state, TcpState::Listen);
    EXPECT_FALSE(rows[0].socket.local_addr.v6);
    EXPECT_EQ(rows[0].socket.local_addr.bytes[0], 127);
    EXPECT_EQ(rows[0].inode, 111u);
    EXPECT_TRUE(rows[1].socket.local_addr.v6);
    EXPECT_EQ(rows[1].socket.local_addr.bytes[15], 1);
    EXPECT_EQ(rows[1].socket.state, TcpState::Established);
    EXPECT_EQ(rows[1].inode, 222u);

    int done = 0;
    EXPECT_EQ(parse_sock_diag_reply(message(NLMSG_DONE, 9, done), 9, rows, error), DiagReply::Done);
}

TEST(SockDiag, ErrorsAndBrokenLengthsFail) {
    std::vector<ProcNetTcpRow> rows;
    int error = 0;
    nlmsgerr e{};
    // The kernel sends a negative errno; the parser hands it back positive.
    e.error = -EPERM;
    EXPECT_EQ(parse_sock_diag_reply(message(NLMSG_ERROR, 3, e), 3, rows, error), DiagReply::Failed);
    EXPECT_EQ(error, EPERM);
    // A length running past the datagram.
    std::string cut = message(SOCK_DIAG_BY_FAMILY, 3, socket_msg(AF_INET, "127.0.0.1", 1, 10, 1));
    // Dropping 8 bytes leaves nlmsg_len claiming more than the data holds.
    cut.resize(cut.size() - 8);
    EXPECT_EQ(parse_sock_diag_reply(cut, 3, rows, error), DiagReply::Failed);
    EXPECT_TRUE(rows.empty());
}

TEST(SockDiag, LiveDumpOfListenersHoldsOurOwnSocket) {
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), len), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    int error = 0;
    // 1u << 10 sets the bit for state 10, TCP_LISTEN, so every row returned must be a listener.
    auto rows = sock_diag_tcp(AF_INET6, 1u << 10, error);
    if (!rows) GTEST_SKIP() << "no socket diagnostics here: " << std::strerror(error);
    bool found = false;
    for (const auto& r : *rows) {
        EXPECT_EQ(r.socket.state, TcpState::Listen);
        found = found || (r.socket.local_port == ntohs(a.sin6_port) && r.inode != 0);
    }
    EXPECT_TRUE(found);
    ::close(fd);
}
