/*
 * Decodes the raw bytes of the system's owner-PID TCP tables into portable TcpSocket values.
 * tcp_table_rows reads the leading row count and checks that the buffer really holds that many
 * fixed-size rows. It then hands each row to the IPv4 or IPv6 decoder. Each decoder reads the
 * state, the addresses, the ports and the owning process id at fixed byte offsets.
 */
#include "platform/win32/tcp_rows.h"

#include <cstring>

namespace orvane::platform {

namespace {

// Little-endian read of four bytes, the same whatever the host's byte order.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The low 16 bits hold the port in network order.
std::uint16_t port(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

IpAddress address(const std::uint8_t* p, bool v6) {
    IpAddress a;
    a.v6 = v6;
    std::memcpy(a.bytes.data(), p, v6 ? 16 : 4);
    return a;
}

}  // namespace

TcpState tcp_state_from_table(std::uint32_t value) {
    // The table numbers its states from 1 and the portable enum from 0, so a table value of 2
    // becomes enumerator 1; values 0 and 13 and above become Unknown.
    if (value < 1 || value > 12) return TcpState::Unknown;
    return static_cast<TcpState>(value - 1);
}

TcpSocket tcp4_row_to_socket(const std::uint8_t* row) {
    TcpSocket s;
    s.state = tcp_state_from_table(u32(row));
    s.local_addr = address(row + 4, false);
    s.local_port = port(row + 8);
    s.remote_addr = address(row + 12, false);
    s.remote_port = port(row + 16);
    s.pids = {u32(row + 20)};
    return s;
}

TcpSocket tcp6_row_to_socket(const std::uint8_t* row) {
    TcpSocket s;
    // In an IPv6 row the state comes after the addresses; the four bytes after each address
    // (offsets 16 and 40) hold the scope id, which is skipped.
    s.local_addr = address(row, true);
    s.local_port = port(row + 20);
    s.remote_addr = address(row + 24, true);
    s.remote_port = port(row + 44);
    s.state = tcp_state_from_table(u32(row + 48));
    s.pids = {u32(row + 52)};
    return s;
}

std::variant<std::vector<TcpSocket>, TcpTableError> tcp_table_rows(std::span<const std::uint8_t> table, bool v6) {
    if (table.size() < 4) return TcpTableError{TcpTableError::Kind::CallFailed, 0, "the TCP table is cut short"};
    const std::size_t count = u32(table.data());
    const std::size_t size = v6 ? kTcp6RowSize : kTcp4RowSize;
    // Dividing the room after the count by the row size avoids overflow in count times size. For
    // example, a 100-byte IPv4 table has room for (100 - 4) / 24 = 4 rows, so a count of 5 is
    // refused.
    if (count > (table.size() - 4) / size)
        return TcpTableError{TcpTableError::Kind::CallFailed, 0, "the TCP table is cut short"};
    std::vector<TcpSocket> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* row = table.data() + 4 + i * size;
        out.push_back(v6 ? tcp6_row_to_socket(row) : tcp4_row_to_socket(row));
    }
    return out;
}

}  // namespace orvane::platform
