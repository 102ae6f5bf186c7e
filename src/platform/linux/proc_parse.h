// Pure decoders for the texts of /proc, kept apart so they can be tested on
// fixture bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tcp_table.h"

namespace orvane::platform::linux_proc {

struct StatFields {
    std::string name;            // the text between the first "(" and the last ")"
    char state = '?';
    std::uint32_t parent_pid = 0;
    std::uint32_t session = 0;   // the session leader's process id (field 6)
    std::optional<std::uint64_t> start_time;  // clock ticks after boot; absent on a cut line
};

// /proc/<pid>/stat; the name may hold blanks and parentheses.
std::optional<StatFields> parse_stat(std::string_view text);

// /proc/<pid>/cmdline: NUL-separated arguments, the last NUL optional.
std::vector<std::string> parse_cmdline(std::string_view bytes);

// The kernel keeps only the first 15 bytes of a name; when it was cut, the
// file name of the first argument or of the executable that it starts
// gives the whole name.
std::string full_name(std::string_view comm, std::string_view argv0, std::string_view exe);

struct ProcNetTcpRow {
    TcpSocket socket;  // pids left empty
    std::uint64_t inode = 0;
};

// /proc/net/tcp or /proc/net/tcp6; the header line and malformed lines are
// skipped.
std::vector<ProcNetTcpRow> parse_proc_net_tcp(std::string_view text, bool v6);

// The kernel's state number as the portable state.
TcpState tcp_state_from_linux(unsigned value);

// "socket:[12345]" gives 12345; anything else nothing.
std::optional<std::uint64_t> socket_inode_from_link(std::string_view link);

}  // namespace orvane::platform::linux_proc
