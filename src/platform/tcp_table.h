// The system's TCP sockets with the processes that own them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace orvane::platform {

enum class TcpState : std::uint8_t {
    Closed,
    Listen,
    SynSent,
    SynReceived,
    Established,
    FinWait1,
    FinWait2,
    CloseWait,
    Closing,
    LastAck,
    TimeWait,
    DeleteTcb,
    Unknown,
};

struct IpAddress {
    bool v6 = false;
    std::array<std::uint8_t, 16> bytes{};  // network order; the first 4 for IPv4
    bool operator==(const IpAddress&) const = default;
};

struct TcpSocket {
    IpAddress local_addr;
    std::uint16_t local_port = 0;
    IpAddress remote_addr;
    std::uint16_t remote_port = 0;
    TcpState state = TcpState::Unknown;
    std::vector<std::uint32_t> pids;  // owning processes
    bool operator==(const TcpSocket&) const = default;
};

struct TcpTableError {
    enum class Kind { RetriesExhausted, CallFailed } kind = Kind::CallFailed;
    std::uint32_t code = 0;  // the failing call's result (errno on Linux, its return value on Windows)
    std::string message;
};

using TcpSockets = std::variant<std::vector<TcpSocket>, TcpTableError>;

// IPv4 sockets, then IPv6 ones, each with every process that holds it. With
// listening_only, other states are left out before their owners are looked
// up.
TcpSockets tcp_sockets(bool listening_only);

// Process id to start time: the processes whose sockets matter.
using OwnerCandidates = std::unordered_map<std::uint32_t, std::uint64_t>;

// The listening sockets, with owners looked for only among candidates. The
// object remembers where it found each socket, so that on a steady system a
// refresh only confirms those places and looks through new processes; older
// candidates are searched, newest first, only until each new socket has an
// owner.
class TcpListenerTable {
public:
    TcpListenerTable();
    ~TcpListenerTable();
    TcpListenerTable(TcpListenerTable&&) noexcept;
    TcpListenerTable& operator=(TcpListenerTable&&) noexcept;

    TcpSockets refresh(const OwnerCandidates& candidates);

private:
    struct Memory;
    std::unique_ptr<Memory> memory_;
};

}  // namespace orvane::platform
