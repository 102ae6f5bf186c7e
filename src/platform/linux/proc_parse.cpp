/*
 * Decodes /proc texts into structs without touching files: stat lines, cmdline argument lists,
 * names the kernel cut short, rows of /proc/net/tcp and tcp6, and socket descriptor links. Helpers
 * in the anonymous namespace split lines into blank-separated fields and parse hex numbers,
 * kernel-format addresses and address:port endpoints, and parse_proc_net_tcp chains them for each
 * row. Bad input gives an empty optional or a skipped row rather than an error.
 */
#include "platform/linux/proc_parse.h"

#include <charconv>
#include <cstring>

namespace orvane::platform::linux_proc {

namespace {

// The whole string must be consumed: "1F" parses, "1G" and "" fail, and so does a value too large
// for T.
template <class T>
bool parse_hex(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The kernel prints each 32-bit word of an address as the hex of its value
// in the machine's own byte order; copying the word back gives network order.
bool parse_address(std::string_view hex, bool v6, IpAddress& out) {
    // IPv4 is one word of 8 hex digits, IPv6 four words of 32 digits; any other length fails.
    std::size_t words = v6 ? 4 : 1;
    if (hex.size() != words * 8) return false;
    out.v6 = v6;
    out.bytes = {};
    for (std::size_t w = 0; w < words; ++w) {
        std::uint32_t word = 0;
        if (!parse_hex(hex.substr(w * 8, 8), word)) return false;
        // Example on a little-endian machine: "0100007F" parses to 0x0100007F, and copying it
        // stores the bytes 7F 00 00 01, which is 127.0.0.1.
        std::memcpy(out.bytes.data() + w * 4, &word, 4);
    }
    return true;
}

bool parse_endpoint(std::string_view field, bool v6, IpAddress& addr, std::uint16_t& port) {
    // The first colon splits address from port, since the kernel writes the address in hex without
    // colons.
    auto colon = field.find(':');
    if (colon == std::string_view::npos) return false;
    unsigned p = 0;
    if (!parse_address(field.substr(0, colon), v6, addr)) return false;
    // The port is hex too, so "0050" gives 80. Anything above 0xffff fails.
    if (!parse_hex(field.substr(colon + 1), p) || p > 0xffff) return false;
    port = static_cast<std::uint16_t>(p);
    return true;
}

// Runs of spaces and tabs count as one separator, and leading or trailing blanks produce no empty
// fields. Once max_fields fields are taken, the rest of the line is ignored.
std::vector<std::string_view> split_blanks(std::string_view line, std::size_t max_fields) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size() && out.size() < max_fields) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

}  // namespace

std::optional<StatFields> parse_stat(std::string_view text) {
    auto open = text.find('(');
    // The last ')' is used because the name itself may hold parentheses: "12 (a) b) S 1" gives the
    // name "a) b".
    auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    StatFields f;
    f.name = std::string(text.substr(open + 1, close - open - 1));
    // After the name: state (field 3), parent (4), ... start time (22).
    auto rest = split_blanks(text.substr(close + 1), 20);
    // State must be a single character and the parent pid must parse, or the whole line is
    // rejected.
    if (rest.size() < 2 || rest[0].size() != 1) return std::nullopt;
    f.state = rest[0][0];
    auto r = std::from_chars(rest[1].data(), rest[1].data() + rest[1].size(), f.parent_pid);
    if (r.ec != std::errc()) return std::nullopt;
    // Field 6 sits at index 3. If it fails to parse, session stays 0.
    if (rest.size() >= 4) std::from_chars(rest[3].data(), rest[3].data() + rest[3].size(), f.session);
    // The start time is set only when all twenty fields are present and the last is fully numeric;
    // otherwise it stays absent.
    if (rest.size() == 20) {
        std::uint64_t start = 0;
        auto s = std::from_chars(rest[19].data(), rest[19].data() + rest[19].size(), start);
        if (s.ec == std::errc() && s.ptr == rest[19].data() + rest[19].size()) f.start_time = start;
    }
    return f;
}

std::vector<std::string> parse_cmdline(std::string_view bytes) {
    std::vector<std::string> out;
    if (bytes.empty()) return out;
    // One trailing NUL is dropped so it adds no empty last argument: "a\0b\0" gives {"a","b"},
    // while "a\0\0b" keeps the empty middle argument.
    if (bytes.back() == '\0') bytes.remove_suffix(1);
    std::size_t start = 0;
    while (true) {
        auto nul = bytes.find('\0', start);
        out.emplace_back(bytes.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    return out;
}

std::string full_name(std::string_view comm, std::string_view argv0, std::string_view exe) {
    constexpr std::size_t kCommMax = 15;
    // Only a name exactly 15 bytes long can have been cut, so shorter names come back unchanged.
    if (comm.size() == kCommMax) {
        for (std::string_view path : {argv0, exe}) {
            auto cut = path.find_last_of('/');
            auto base = cut == std::string_view::npos ? path : path.substr(cut + 1);
            // argv0 is tried before exe. The base name must be longer than comm and start with it:
            // comm "very-long-progr" with argv0 "/usr/bin/very-long-program" gives
            // "very-long-program".
            if (base.size() > comm.size() && base.substr(0, comm.size()) == comm) return std::string(base);
        }
    }
    return std::string(comm);
}

TcpState tcp_state_from_linux(unsigned value) {
    switch (value) {
        case 1: return TcpState::Established;
        case 2: return TcpState::SynSent;
        case 3: return TcpState::SynReceived;
        case 4: return TcpState::FinWait1;
        case 5: return TcpState::FinWait2;
        case 6: return TcpState::TimeWait;
        case 7: return TcpState::Closed;
        case 8: return TcpState::CloseWait;
        case 9: return TcpState::LastAck;
        case 10: return TcpState::Listen;
        case 11: return TcpState::Closing;
        case 12: return TcpState::SynReceived;  // a request socket still in its handshake
        default: return TcpState::Unknown;
    }
}

std::vector<ProcNetTcpRow> parse_proc_net_tcp(std::string_view text, bool v6) {
    std::vector<ProcNetTcpRow> rows;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
        auto f = split_blanks(line, 10);
        // A data row's first field ends in ':' (such as "0:"). The header's "sl" does not, so the
        // header is skipped, and so is any line with fewer than ten fields.
        if (f.size() < 10 || f[0].empty() || f[0].back() != ':') continue;
        ProcNetTcpRow row;
        unsigned state = 0;
        if (!parse_endpoint(f[1], v6, row.socket.local_addr, row.socket.local_port)) continue;
        if (!parse_endpoint(f[2], v6, row.socket.remote_addr, row.socket.remote_port)) continue;
        // The state is hex in the kernel's text, so "0A" gives 10, which maps to Listen.
        if (!parse_hex(f[3], state)) continue;
        row.socket.state = tcp_state_from_linux(state);
        // The inode is field ten, written in decimal, and must be fully consumed.
        auto r = std::from_chars(f[9].data(), f[9].data() + f[9].size(), row.inode);
        if (r.ec != std::errc() || r.ptr != f[9].data() + f[9].size()) continue;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::uint64_t> socket_inode_from_link(std::string_view link) {
    constexpr std::string_view prefix = "socket:[";
    // At least one character must lie between the brackets, so "socket:[]" fails, and so does
    // another kind of link such as "pipe:[5]".
    if (link.size() <= prefix.size() + 1 || link.substr(0, prefix.size()) != prefix || link.back() != ']')
        return std::nullopt;
    auto digits = link.substr(prefix.size(), link.size() - prefix.size() - 1);
    std::uint64_t v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
    return v;
}

}  // namespace orvane::platform::linux_proc
