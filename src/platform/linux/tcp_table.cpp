#include "platform/tcp_table.h"

#include <dirent.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "platform/linux/proc_files.h"
#include "platform/linux/proc_parse.h"
#include "platform/linux/sock_diag.h"

namespace orvane::platform {

namespace {

using Rows = std::vector<linux_proc::ProcNetTcpRow>;

// The kernel's state numbers are those of /proc/net/tcp; listening is 10.
constexpr std::uint32_t kListenBit = 1u << 10;

std::variant<Rows, TcpTableError> read_rows(bool listening_only) {
    Rows rows;
    std::string text;
    for (auto [file, v6] : {std::pair{"/proc/net/tcp", false}, std::pair{"/proc/net/tcp6", true}}) {
        // The netlink dump is far cheaper; /proc serves where it is refused
        // (no diagnostics module, or a sandbox without netlink).
        int diag_error = 0;
        auto part = linux_proc::sock_diag_tcp(v6 ? AF_INET6 : AF_INET, listening_only ? kListenBit : ~0u, diag_error);
        if (!part) {
            if (!linux_proc::read_at(AT_FDCWD, file, text)) {
                int err = errno;
                // A kernel without IPv6 has no tcp6 table; that is not a failure.
                if (v6 && err == ENOENT) continue;
                return TcpTableError{TcpTableError::Kind::CallFailed, static_cast<std::uint32_t>(err),
                                     std::strerror(err)};
            }
            part = linux_proc::parse_proc_net_tcp(text, v6);
        }
        for (auto& r : *part)
            if (!listening_only || r.socket.state == TcpState::Listen) rows.push_back(std::move(r));
    }
    return rows;
}

// Calls found(inode, fd) for each open descriptor of pid that is a socket.
template <class Fn>
void each_socket_fd(int proc, std::uint32_t pid, Fn&& found) {
    char path[32];
    std::snprintf(path, sizeof path, "%u/fd", pid);
    int fdfd = ::openat(proc, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdfd < 0) return;
    DIR* fds = ::fdopendir(fdfd);
    if (!fds) {
        ::close(fdfd);
        return;
    }
    while (dirent* e = ::readdir(fds)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        if (auto inode = linux_proc::socket_inode_at(fdfd, e->d_name)) found(*inode, std::atoi(e->d_name));
    }
    ::closedir(fds);
}

// Whether descriptor fd of pid is still the socket inode.
bool holds(int proc, std::uint32_t pid, int fd, std::uint64_t inode) {
    char path[48];
    std::snprintf(path, sizeof path, "%u/fd/%d", pid, fd);
    return linux_proc::socket_inode_at(proc, path) == inode;
}

TcpSockets with_owners(Rows& rows, const std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>& owners) {
    std::vector<TcpSocket> out;
    out.reserve(rows.size());
    for (auto& r : rows) {
        if (auto it = owners.find(r.inode); it != owners.end()) r.socket.pids = it->second;
        out.push_back(std::move(r.socket));
    }
    return out;
}

void add_owner(std::vector<std::uint32_t>& pids, std::uint32_t pid) {
    for (auto p : pids)
        if (p == pid) return;
    pids.push_back(pid);
}

}  // namespace

TcpSockets tcp_sockets(bool listening_only) {
    auto read = read_rows(listening_only);
    if (auto* err = std::get_if<TcpTableError>(&read)) return *err;
    auto& rows = std::get<Rows>(read);
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> owners;
    for (const auto& r : rows)
        if (r.inode != 0) owners.emplace(r.inode, std::vector<std::uint32_t>{});
    if (!owners.empty())
        linux_proc::for_each_pid([&](std::uint32_t pid, int proc) {
            each_socket_fd(proc, pid, [&](std::uint64_t inode, int) {
                if (auto it = owners.find(inode); it != owners.end()) add_owner(it->second, pid);
            });
        });
    return with_owners(rows, owners);
}

struct TcpListenerTable::Memory {
    struct Place {
        std::uint32_t pid;
        std::uint64_t start_time;
        int fd;
    };
    // Every listening socket of the last refresh, with where its candidate
    // owners hold it (none when no candidate does).
    std::unordered_map<std::uint64_t, std::vector<Place>> sockets;
    // The candidates whose descriptors have been looked through.
    OwnerCandidates searched;
};

TcpListenerTable::TcpListenerTable() : memory_(std::make_unique<Memory>()) {}
TcpListenerTable::~TcpListenerTable() = default;
TcpListenerTable::TcpListenerTable(TcpListenerTable&&) noexcept = default;
TcpListenerTable& TcpListenerTable::operator=(TcpListenerTable&&) noexcept = default;

TcpSockets TcpListenerTable::refresh(const OwnerCandidates& candidates) {
    auto read = read_rows(true);
    if (auto* err = std::get_if<TcpTableError>(&read)) return *err;
    auto& rows = std::get<Rows>(read);

    int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) {
        int err = errno;
        return TcpTableError{TcpTableError::Kind::CallFailed, static_cast<std::uint32_t>(err), std::strerror(err)};
    }
    auto is_candidate = [&](std::uint32_t pid, std::uint64_t start) {
        auto it = candidates.find(pid);
        return it != candidates.end() && it->second == start;
    };

    // Keep the places that still hold their socket. A socket never seen,
    // or one whose owner moved its descriptor, needs its owner found.
    std::unordered_map<std::uint64_t, std::vector<Memory::Place>> sockets;
    std::unordered_set<std::uint64_t> unowned;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> moved;
    for (const auto& r : rows) {
        if (r.inode == 0 || sockets.count(r.inode)) continue;
        auto& places = sockets[r.inode];
        auto known = memory_->sockets.find(r.inode);
        if (known == memory_->sockets.end()) {
            unowned.insert(r.inode);
            continue;
        }
        for (const auto& p : known->second) {
            if (!is_candidate(p.pid, p.start_time)) continue;  // it ended, or its tab did
            if (holds(proc, p.pid, p.fd, r.inode))
                places.push_back(p);
            else
                moved.emplace_back(p.pid, p.start_time);
        }
        if (places.empty() && !known->second.empty()) unowned.insert(r.inode);
    }

    std::unordered_set<std::uint32_t> searched;
    auto search = [&](std::uint32_t pid, std::uint64_t start) {
        if (!searched.insert(pid).second) return;
        each_socket_fd(proc, pid, [&](std::uint64_t inode, int fd) {
            auto it = sockets.find(inode);
            if (it == sockets.end()) return;
            unowned.erase(inode);
            for (const auto& p : it->second)
                if (p.pid == pid) return;
            it->second.push_back({pid, start, fd});
        });
    };
    // New processes may have inherited any socket, so each is looked
    // through. An older one can hold a socket it did not hold before only by
    // making it (or being sent it, which is not followed), and a new socket
    // has one maker: the search stops once every such socket has an owner,
    // newest processes first, as a new server usually is.
    for (const auto& [pid, start] : moved) search(pid, start);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> older;
    for (const auto& [pid, start] : candidates) {
        auto seen = memory_->searched.find(pid);
        if (seen == memory_->searched.end() || seen->second != start)
            search(pid, start);
        else
            older.emplace_back(start, pid);
    }
    if (!unowned.empty()) {
        std::sort(older.begin(), older.end(), std::greater<>());
        for (const auto& [start, pid] : older) {
            if (unowned.empty()) break;
            search(pid, start);
        }
    }
    ::close(proc);

    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> owners;
    for (const auto& [inode, places] : sockets) {
        auto& pids = owners[inode];
        for (const auto& p : places) add_owner(pids, p.pid);
    }
    memory_->sockets = std::move(sockets);
    memory_->searched = candidates;
    return with_owners(rows, owners);
}

}  // namespace orvane::platform
