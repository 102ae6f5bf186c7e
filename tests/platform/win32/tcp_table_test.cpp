/*
 * Checks the TCP table decoder on hand-built byte buffers, then checks the live table against a
 * listener this test opens. Each buffer starts with a 32-bit little-endian row count followed by
 * fixed-size rows. An IPv4 row holds the state, local address, local port, remote address, remote
 * port and owner pid. An IPv6 row holds the local address and scope, local port, remote address
 * and scope, remote port, state and pid. The live part binds a loopback socket to a port the
 * system picks and expects both tcp_sockets and TcpListenerTable to report it.
 */
#include "support/wine.h"
#include "platform/tcp_table.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/tcp_rows.h"

using namespace orvane::platform;

namespace {

// Appends v little-endian, low byte first: put32(b, 2) adds 02 00 00 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The port in network order in the low 16 bits, as the table keeps it.
void put_port(std::vector<std::uint8_t>& b, std::uint16_t port) {
    // The port goes in big-endian: 3000 is 0x0BB8, so the bytes are 0B B8, followed by two filler
    // bytes that the decoder must ignore.
    b.push_back(static_cast<std::uint8_t>(port >> 8));
    b.push_back(static_cast<std::uint8_t>(port));
    b.push_back(0xAA);  // the high half is not part of the port
    b.push_back(0xBB);
}

}  // namespace

TEST(TcpRows, DecodesBothFamiliesAndRefusesACutTable) {
    std::vector<std::uint8_t> v4;
    put32(v4, 2);
    put32(v4, 2);                                  // listening
    for (std::uint8_t x : {127, 0, 0, 1}) v4.push_back(x);
    put_port(v4, 3000);
    for (int i = 0; i < 4; ++i) v4.push_back(0);
    put_port(v4, 0);
    put32(v4, 4321);
    put32(v4, 99);                                 // outside 1..12
    for (std::uint8_t x : {10, 1, 2, 3}) v4.push_back(x);
    put_port(v4, 443);
    for (std::uint8_t x : {8, 8, 4, 4}) v4.push_back(x);
    put_port(v4, 51000);
    put32(v4, 7);
    // false selects the IPv4 row layout.
    auto rows = std::get<std::vector<TcpSocket>>(tcp_table_rows(v4, false));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].state, TcpState::Listen);
    EXPECT_EQ(rows[0].local_port, 3000);
    EXPECT_EQ(rows[0].local_addr.bytes[0], 127);
    EXPECT_FALSE(rows[0].local_addr.v6);
    EXPECT_EQ(rows[0].pids, std::vector<std::uint32_t>{4321});
    EXPECT_EQ(rows[1].state, TcpState::Unknown);
    EXPECT_EQ(rows[1].remote_port, 51000);
    EXPECT_EQ(rows[1].remote_addr.bytes[3], 4);

    // One IPv6 row: local ::1, port 8080, pid 77, with a nonzero local scope that must not shift
    // the fields after it.
    std::vector<std::uint8_t> v6;
    put32(v6, 1);
    for (int i = 0; i < 15; ++i) v6.push_back(0);
    v6.push_back(1);                               // ::1
    put32(v6, 5);                                  // scope, ignored
    put_port(v6, 8080);
    for (int i = 0; i < 16; ++i) v6.push_back(0);
    put32(v6, 0);
    put_port(v6, 0);
    put32(v6, 12);                                 // DeleteTcb
    put32(v6, 77);
    // true selects the IPv6 row layout.
    auto six = std::get<std::vector<TcpSocket>>(tcp_table_rows(v6, true));
    ASSERT_EQ(six.size(), 1u);
    EXPECT_TRUE(six[0].local_addr.v6);
    EXPECT_EQ(six[0].local_addr.bytes[15], 1);
    EXPECT_EQ(six[0].local_port, 8080);
    EXPECT_EQ(six[0].state, TcpState::DeleteTcb);
    EXPECT_EQ(six[0].pids, std::vector<std::uint32_t>{77});

    // Without its last byte the row is shorter than the count promises, and an empty buffer lacks
    // even the count; both must give a TcpTableError.
    v6.pop_back();
    EXPECT_TRUE(std::holds_alternative<TcpTableError>(tcp_table_rows(v6, true)));
    EXPECT_TRUE(std::holds_alternative<TcpTableError>(tcp_table_rows({}, false)));
}

TEST(TcpTable, ListsAListenerOfThisProcess) {
    WSADATA wsa;
    // Winsock has to be started before socket() can succeed.
    ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(s, INVALID_SOCKET);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The value-initialised address has port 0, so bind takes a free port, and getsockname reads
    // it back.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(s, 1), 0);
    int len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const std::uint16_t port = ntohs(a.sin_port);

    // The listener must show up in both modes, and in listening-only mode every row must be in the
    // Listen state.
    for (bool listening_only : {true, false}) {
        auto r = tcp_sockets(listening_only);
        ASSERT_TRUE(std::holds_alternative<std::vector<TcpSocket>>(r)) << std::get<TcpTableError>(r).message;
        const TcpSocket* mine = nullptr;
        for (const auto& sock : std::get<std::vector<TcpSocket>>(r)) {
            if (listening_only) EXPECT_EQ(sock.state, TcpState::Listen);
            if (sock.local_port == port && sock.state == TcpState::Listen) mine = &sock;
        }
        ASSERT_TRUE(mine) << "port " << port;
        // The row for this listener must name exactly one owner.
        ASSERT_EQ(mine->pids.size(), 1u);
        // Wine's table names no owner (pid 0); Windows names this process.
        if (!orvane::test::under_wine()) EXPECT_EQ(mine->pids[0], ::GetCurrentProcessId());
    }
    // Refreshing with a default-constructed argument must also list the port.
    TcpListenerTable table;
    auto r = table.refresh({});
    ASSERT_TRUE(std::holds_alternative<std::vector<TcpSocket>>(r));
    bool seen = false;
    for (const auto& sock : std::get<std::vector<TcpSocket>>(r)) seen = seen || sock.local_port == port;
    EXPECT_TRUE(seen);
    ::closesocket(s);
    ::WSACleanup();
}
