// TCP sockets from the kernel's socket-diagnostics netlink. Unlike
// /proc/net/tcp, which walks the whole connection hash on every read, a
// dump asked for listening sockets only visits the listening ones.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/linux/proc_parse.h"

namespace orvane::platform::linux_proc {

enum class DiagReply { More, Done, Failed };

// Decodes one datagram of a dump answering request seq: each socket
// message becomes a row (owners left empty). Messages of another sequence
// are skipped; an error message gives Failed with its errno in error.
DiagReply parse_sock_diag_reply(std::string_view bytes, std::uint32_t seq, std::vector<ProcNetTcpRow>& rows,
                                int& error);

// Dumps the TCP sockets of one family (AF_INET or AF_INET6) whose state is
// in states (a bit per kernel state number). Nothing when the dump cannot be
// had, with errno in error.
std::optional<std::vector<ProcNetTcpRow>> sock_diag_tcp(int family, std::uint32_t states, int& error);

}  // namespace orvane::platform::linux_proc
