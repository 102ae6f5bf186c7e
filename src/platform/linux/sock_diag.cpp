/*
 * Lists TCP sockets by querying the kernel over a netlink socket-diagnostics socket instead of
 * reading text tables. sock_diag_tcp sends one dump request tagged with a fresh sequence number,
 * then receives datagrams and passes each to parse_sock_diag_reply. That parser appends one row
 * per IPv4 or IPv6 socket until the kernel marks the dump done or reports an error.
 */
#include "platform/linux/sock_diag.h"

#include <cerrno>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace orvane::platform::linux_proc {

// Returns More when the dump continues in a later datagram; Done or Failed ends it, and only
// Failed sets error.
DiagReply parse_sock_diag_reply(std::string_view bytes, std::uint32_t seq, std::vector<ProcNetTcpRow>& rows,
                                int& error) {
    std::size_t off = 0;
    while (bytes.size() - off >= sizeof(nlmsghdr)) {
        nlmsghdr h;
        std::memcpy(&h, bytes.data() + off, sizeof h);
        // A length below the header size would never advance the offset, so the parse stops there.
        if (h.nlmsg_len < sizeof h || h.nlmsg_len > bytes.size() - off) {
            error = EPROTO;
            return DiagReply::Failed;
        }
        const char* body = bytes.data() + off + NLMSG_HDRLEN;
        const std::size_t body_len = h.nlmsg_len - NLMSG_HDRLEN;
        // Messages sit on 4-byte boundaries: a 94-byte message puts the next one at offset 96.
        off += NLMSG_ALIGN(h.nlmsg_len);
        // Messages carrying another sequence number answer no request of this call.
        if (h.nlmsg_seq != seq) continue;
        if (h.nlmsg_type == NLMSG_DONE) return DiagReply::Done;
        if (h.nlmsg_type == NLMSG_ERROR) {
            nlmsgerr e{};
            std::memcpy(&e, body, std::min(body_len, sizeof e));
            // The kernel reports a negative errno; zero, or a body too short to hold one, becomes
            // EPROTO.
            error = e.error < 0 ? -e.error : EPROTO;
            return DiagReply::Failed;
        }
        // Only socket records with a full inet_diag_msg body become rows.
        if (h.nlmsg_type != SOCK_DIAG_BY_FAMILY || body_len < sizeof(inet_diag_msg)) continue;
        inet_diag_msg m;
        std::memcpy(&m, body, sizeof m);
        if (m.idiag_family != AF_INET && m.idiag_family != AF_INET6) continue;
        ProcNetTcpRow row;
        const bool v6 = m.idiag_family == AF_INET6;
        // IPv4 fills the first 4 address bytes, IPv6 all 16.
        const std::size_t addr_len = v6 ? 16 : 4;
        row.socket.local_addr.v6 = row.socket.remote_addr.v6 = v6;
        std::memcpy(row.socket.local_addr.bytes.data(), m.id.idiag_src, addr_len);
        std::memcpy(row.socket.remote_addr.bytes.data(), m.id.idiag_dst, addr_len);
        // Ports arrive in network byte order: bytes 0x1F 0x90 read as 8080.
        row.socket.local_port = ntohs(m.id.idiag_sport);
        row.socket.remote_port = ntohs(m.id.idiag_dport);
        row.socket.state = tcp_state_from_linux(m.idiag_state);
        row.inode = m.idiag_inode;
        rows.push_back(std::move(row));
    }
    return DiagReply::More;
}

std::optional<std::vector<ProcNetTcpRow>> sock_diag_tcp(int family, std::uint32_t states, int& error) {
    // Shared across threads, so concurrent dumps carry distinct sequence numbers.
    static std::atomic<std::uint32_t> next_seq{1};
    int s = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (s < 0) {
        error = errno;
        return std::nullopt;
    }
    struct {
        nlmsghdr h;
        inet_diag_req_v2 r;
    } req{};
    const std::uint32_t seq = next_seq++;
    req.h.nlmsg_len = sizeof req;
    req.h.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    req.h.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    req.h.nlmsg_seq = seq;
    req.r.sdiag_family = static_cast<std::uint8_t>(family);
    req.r.sdiag_protocol = IPPROTO_TCP;
    // A bit mask of the TCP states to include.
    req.r.idiag_states = states;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;  // pid 0: the kernel
    if (::sendto(s, &req, sizeof req, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        error = errno;
        ::close(s);
        return std::nullopt;
    }
    std::vector<ProcNetTcpRow> rows;
    alignas(nlmsghdr) static thread_local char buf[32 * 1024];
    while (true) {
        sockaddr_nl from{};
        socklen_t from_len = sizeof from;
        ssize_t n = ::recvfrom(s, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &from_len);
        if (n < 0 && errno == EINTR) continue;
        // A zero-length read ends without NLMSG_DONE, so it counts as a protocol error.
        if (n <= 0) {
            error = n < 0 ? errno : EPROTO;
            ::close(s);
            return std::nullopt;
        }
        // Only the kernel answers a dump; anything else is ignored.
        if (from.nl_pid != 0) continue;
        switch (parse_sock_diag_reply(std::string_view(buf, static_cast<std::size_t>(n)), seq, rows, error)) {
            case DiagReply::More: continue;
            case DiagReply::Done: ::close(s); return rows;
            case DiagReply::Failed: ::close(s); return std::nullopt;
        }
    }
}

}  // namespace orvane::platform::linux_proc
