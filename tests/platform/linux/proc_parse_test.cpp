/*
 * Tests the pure parsers behind the Linux /proc readers, fed text instead of real files. They
 * cover stat lines, NUL-separated command lines, the IPv4 and IPv6 TCP tables, kernel TCP state
 * numbers and fd link targets. They also cover completing a cut kernel process name. Malformed
 * input gives no result or drops its row.
 */
#include "platform/linux/proc_parse.h"

#include <gtest/gtest.h>

using namespace orvane::platform;
using namespace orvane::platform::linux_proc;

TEST(ProcStat, NameMayHoldBlanksAndParentheses) {
    // The name runs from the first ( to the last ), so blanks and nested parentheses survive; the
    // fields after it give state S and parent 17.
    auto f = parse_stat("4242 (my (odd) name) S 17 4242 4242 0 -1 4194560");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "my (odd) name");
    EXPECT_EQ(f->state, 'S');
    EXPECT_EQ(f->parent_pid, 17u);
    auto z = parse_stat("9 (claude) Z 1 9");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->state, 'Z');
    // start_time is optional: this line ends before the field that holds it, yet the parse still
    // succeeds.
    EXPECT_FALSE(f->start_time);  // the line stops before it
    auto full = parse_stat("77 (a) b) R 1 77 77 0 -1 4194304 1 2 3 4 5 6 7 8 20 0 1 0 123456789 9 10");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->name, "a) b");
    // start_time is the 20th field after the closing parenthesis, counting state R as the first,
    // which here is 123456789.
    EXPECT_EQ(full->start_time, 123456789u);
    EXPECT_FALSE(parse_stat("12 no parentheses S 1"));
    // Without parentheses, or cut right after the state, there is no result.
    EXPECT_FALSE(parse_stat("12 (cut) S"));
}

TEST(ProcCmdline, SplitsAtNulsKeepingEmptyArguments) {
    using V = std::vector<std::string>;
    // The explicit length 19 keeps the embedded NULs; the doubled NUL gives an empty argument,
    // while the final NUL adds none.
    EXPECT_EQ(parse_cmdline(std::string_view("node\0/a b/cli.js\0\0x\0", 19)), (V{"node", "/a b/cli.js", "", "x"}));
    EXPECT_EQ(parse_cmdline(std::string_view("claude", 6)), (V{"claude"}));  // a retitled process
    EXPECT_EQ(parse_cmdline(""), V{});
}

TEST(ProcNetTcp, DecodesIpv4RowsInNetworkOrder) {
    const char* text =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 51234 1 0 100 0 0 10 0\n"
        "   1: 0100007F:0BB8 0100007F:D2F0 01 00000000:00000000 00:00000000 00000000  1000        0 51240 1 0 20 4 30 10 -1\n"
        "   2: garbage\n";
    auto rows = parse_proc_net_tcp(text, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].socket.local_port, 3000);
    EXPECT_EQ(rows[0].socket.state, TcpState::Listen);
    EXPECT_EQ(rows[0].inode, 51234u);
    IpAddress loopback;
    loopback.bytes[0] = 127;
    loopback.bytes[3] = 1;
    EXPECT_EQ(rows[0].socket.local_addr, loopback);
    EXPECT_EQ(rows[1].socket.state, TcpState::Established);
    EXPECT_EQ(rows[1].socket.remote_port, 0xD2F0);
    EXPECT_EQ(rows[1].socket.remote_addr, loopback);
}

TEST(ProcNetTcp, DecodesIpv6Rows) {
    const char* text =
        "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
        "tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000000000000000000001000000:1F90 00000000000000000000000000000000:0000 0A 00000000:00000000 "
        "00:00000000 00000000     0        0 777 1 0 100 0 0 10 0\n";
    // The IPv6 address is four 32-bit words, each in the kernel's byte order, so 01000000 as the
    // last word puts 1 in byte 15, which is ::1; port 1F90 is 8080.
    auto rows = parse_proc_net_tcp(text, true);
    ASSERT_EQ(rows.size(), 1u);
    IpAddress v6_loopback;
    v6_loopback.v6 = true;
    v6_loopback.bytes[15] = 1;
    EXPECT_EQ(rows[0].socket.local_addr, v6_loopback);
    EXPECT_EQ(rows[0].socket.local_port, 8080);
    EXPECT_EQ(rows[0].inode, 777u);
    // An IPv4-sized address in the IPv6 table is malformed.
    EXPECT_TRUE(parse_proc_net_tcp("0: 0100007F:0BB8 00000000:0000 0A 0:0 0:0 0 0 0 5", true).empty());
}

TEST(ProcNetTcp, KernelStatesMapToPortableOnes) {
    struct Case { unsigned linux; TcpState state; };
    // Linux numbers 1 to 11 each map to one portable state; 0 and anything above 11 fall to
    // Unknown.
    for (auto c : {Case{1, TcpState::Established}, Case{2, TcpState::SynSent}, Case{3, TcpState::SynReceived},
                   Case{4, TcpState::FinWait1}, Case{5, TcpState::FinWait2}, Case{6, TcpState::TimeWait},
                   Case{7, TcpState::Closed}, Case{8, TcpState::CloseWait}, Case{9, TcpState::LastAck},
                   Case{10, TcpState::Listen}, Case{11, TcpState::Closing}, Case{0, TcpState::Unknown},
                   Case{99, TcpState::Unknown}})
        EXPECT_EQ(tcp_state_from_linux(c.linux), c.state) << c.linux;
}

TEST(ProcFd, OnlySocketLinksGiveInodes) {
    // Only socket:[digits] yields an inode; other link kinds, empty or non-numeric brackets and
    // plain paths give nothing.
    EXPECT_EQ(socket_inode_from_link("socket:[51234]"), 51234u);
    EXPECT_FALSE(socket_inode_from_link("pipe:[51234]"));
    EXPECT_FALSE(socket_inode_from_link("socket:[]"));
    EXPECT_FALSE(socket_inode_from_link("socket:[12x]"));
    EXPECT_FALSE(socket_inode_from_link("/dev/pts/3"));
}

TEST(ProcName, ACutNameIsCompletedFromTheProgramFile) {
    // The kernel keeps 15 bytes of a name. When the cut name starts the file name of the second or
    // third argument, that longer name replaces it.
    EXPECT_EQ(full_name("orvane_test_lis", "/b/orvane_test_listener", ""), "orvane_test_listener");
    EXPECT_EQ(full_name("orvane_test_lis", "x", "/b/orvane_test_listener"), "orvane_test_listener");
    EXPECT_EQ(full_name("webpack-dev-ser", "node", "/usr/bin/node"), "webpack-dev-ser");  // no match: as is
    // A name shorter than 15 bytes was not cut, so a longer file name starting with it is ignored.
    EXPECT_EQ(full_name("claude", "/home/u/.local/bin/claude-beta", ""), "claude");        // not cut
}
