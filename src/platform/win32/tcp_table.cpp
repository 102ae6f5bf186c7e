/*
 * Lists the machine's TCP sockets with their owning processes. read_tcp_table fetches the raw
 * table of one address family and tcp_table_rows decodes it. tcp_sockets does this for IPv4 and
 * then IPv6, stops at the first error and can keep only the listening sockets. TcpListenerTable's
 * refresh always asks for listeners and ignores the candidates it is given.
 */
#include "platform/tcp_table.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include "platform/win32/child_start.h"
#include "platform/win32/tcp_rows.h"

namespace orvane::platform {

std::variant<std::vector<std::uint8_t>, TcpTableError> read_tcp_table(int family) {
    std::vector<std::uint8_t> buf;
    DWORD size = 0;
    // The first call passes no buffer, so it can only report the size it needs in size.
    DWORD rc = ::GetExtendedTcpTable(nullptr, &size, FALSE, static_cast<ULONG>(family), TCP_TABLE_OWNER_PID_ALL, 0);
    // The table can grow between calls, so each too-small answer resizes the buffer to the size
    // just reported and asks again.
    for (int retry = 0; rc == ERROR_INSUFFICIENT_BUFFER; ++retry) {
        if (retry == 100)
            return TcpTableError{TcpTableError::Kind::RetriesExhausted, rc, "the TCP table kept growing"};
        buf.resize(size);
        rc = ::GetExtendedTcpTable(buf.data(), &size, FALSE, static_cast<ULONG>(family), TCP_TABLE_OWNER_PID_ALL, 0);
    }
    if (rc != NO_ERROR) return TcpTableError{TcpTableError::Kind::CallFailed, rc, system_error_text(rc)};
    // Keeps the buffer no longer than the last size the call reported.
    buf.resize(std::min<std::size_t>(buf.size(), size));
    return buf;
}

TcpSockets tcp_sockets(bool listening_only) {
    std::vector<TcpSocket> out;
    for (auto [family, v6] : {std::pair{AF_INET, false}, std::pair{AF_INET6, true}}) {
        auto table = read_tcp_table(family);
        // An error in either family ends the whole listing, and any IPv4 sockets already gathered
        // are discarded.
        if (auto* err = std::get_if<TcpTableError>(&table)) return *err;
        auto rows = tcp_table_rows(std::get<std::vector<std::uint8_t>>(table), v6);
        if (auto* err = std::get_if<TcpTableError>(&rows)) return *err;
        for (auto& s : std::get<std::vector<TcpSocket>>(rows))
            if (!listening_only || s.state == TcpState::Listen) out.push_back(std::move(s));
    }
    return out;
}

// The system's table names each socket's owner, so there is nothing to
// remember between refreshes and no candidate to search.
struct TcpListenerTable::Memory {};

TcpListenerTable::TcpListenerTable() : memory_(std::make_unique<Memory>()) {}
TcpListenerTable::~TcpListenerTable() = default;
TcpListenerTable::TcpListenerTable(TcpListenerTable&&) noexcept = default;
TcpListenerTable& TcpListenerTable::operator=(TcpListenerTable&&) noexcept = default;

TcpSockets TcpListenerTable::refresh(const OwnerCandidates&) { return tcp_sockets(true); }

}  // namespace orvane::platform
