#include "platform/tcp_table.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <unordered_map>

#include "platform/linux/proc_files.h"
#include "platform/linux/proc_parse.h"

namespace orvane::platform {

namespace {

// Every process's open sockets, kept only for the inodes asked about.
void find_owners(std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>& owners) {
    linux_proc::for_each_pid([&](std::uint32_t pid, int dir) {
        int fdfd = ::openat(dir, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdfd < 0) return;
        DIR* fds = ::fdopendir(fdfd);
        if (!fds) {
            ::close(fdfd);
            return;
        }
        char link[64];
        while (dirent* e = ::readdir(fds)) {
            if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
            ssize_t n = ::readlinkat(fdfd, e->d_name, link, sizeof link);
            if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) continue;
            auto inode = linux_proc::socket_inode_from_link(std::string_view(link, static_cast<std::size_t>(n)));
            if (!inode) continue;
            auto it = owners.find(*inode);
            if (it == owners.end()) continue;
            if (it->second.empty() || it->second.back() != pid) it->second.push_back(pid);
        }
        ::closedir(fds);
    });
}

}  // namespace

std::variant<std::vector<TcpSocket>, TcpTableError> tcp_sockets(bool listening_only) {
    std::vector<linux_proc::ProcNetTcpRow> rows;
    std::string text;
    for (auto [file, v6] : {std::pair{"/proc/net/tcp", false}, std::pair{"/proc/net/tcp6", true}}) {
        int dir = AT_FDCWD;
        if (!linux_proc::read_at(dir, file, text)) {
            int err = errno;
            // A kernel without IPv6 has no tcp6 table; that is not a failure.
            if (v6 && err == ENOENT) continue;
            return TcpTableError{TcpTableError::Kind::CallFailed, static_cast<std::uint32_t>(err), std::strerror(err)};
        }
        auto part = linux_proc::parse_proc_net_tcp(text, v6);
        for (auto& r : part)
            if (!listening_only || r.socket.state == TcpState::Listen) rows.push_back(std::move(r));
    }
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> owners;
    for (const auto& r : rows)
        if (r.inode != 0) owners.emplace(r.inode, std::vector<std::uint32_t>{});
    if (!owners.empty()) find_owners(owners);
    std::vector<TcpSocket> out;
    out.reserve(rows.size());
    for (auto& r : rows) {
        if (auto it = owners.find(r.inode); it != owners.end()) r.socket.pids = it->second;
        out.push_back(std::move(r.socket));
    }
    return out;
}

}  // namespace orvane::platform
