// The rows of the system's TCP tables (TCP_TABLE_OWNER_PID_ALL, little
// endian): a 32-bit row count, then the rows back to back. Kept apart from
// the calls so they can be checked on fixture bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "platform/tcp_table.h"

namespace orvane::platform {

constexpr std::size_t kTcp4RowSize = 24;  // MIB_TCPROW_OWNER_PID
constexpr std::size_t kTcp6RowSize = 56;  // MIB_TCP6ROW_OWNER_PID

// The table's state value (1 to 12) as the portable state.
TcpState tcp_state_from_table(std::uint32_t value);

// One row each; ports come in network order in the low 16 bits of their
// field, scope ids are ignored.
TcpSocket tcp4_row_to_socket(const std::uint8_t* row);
TcpSocket tcp6_row_to_socket(const std::uint8_t* row);

// Every row of one table; a table shorter than its row count says is
// an error.
std::variant<std::vector<TcpSocket>, TcpTableError> tcp_table_rows(std::span<const std::uint8_t> table, bool v6);

// The table of one family (AF_INET or AF_INET6): asked with no buffer for
// its size, then filled, again while it grew in between (at most 100 times).
std::variant<std::vector<std::uint8_t>, TcpTableError> read_tcp_table(int family);

}  // namespace orvane::platform
