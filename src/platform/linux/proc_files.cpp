/*
 * Reads /proc with raw descriptors, always relative to a directory descriptor. It offers
 * whole-file reads that grow a buffer, one-shot reads of one-line files, and descriptor links
 * resolved to socket inodes through proc_parse. It also turns /proc entry names into pids.
 */
#include "platform/linux/proc_files.h"

#include "platform/linux/proc_parse.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace orvane::platform::linux_proc {

// Rejects names that don't start with a digit (".", "self"), trailing non-digits ("12a"), zero and
// values above 32 bits.
std::optional<std::uint32_t> pid_from_name(const char* n) {
    if (*n < '0' || *n > '9') return std::nullopt;
    char* end = nullptr;
    unsigned long pid = std::strtoul(n, &end, 10);
    if (*end != '\0' || pid == 0 || pid > 0xffffffffUL) return std::nullopt;
    return static_cast<std::uint32_t>(pid);
}

bool read_at(int dirfd, const char* name, std::string& out) {
    out.clear();
    int fd = ::openat(dirfd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The buffer doubles as it fills: /proc/net/tcp costs a walk of the
    // kernel's whole socket hash for every read, so few reads matter there.
    std::size_t used = 0;
    out.resize(4096);
    while (true) {
        // The buffer starts at 4096 bytes and doubles only when full (8192, 16384, ...). Reading
        // stops when read returns 0.
        if (used == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        // On a read error any partial text is thrown away, so out is empty whenever the result is
        // false.
        if (n < 0) {
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(used);
    return true;
}

bool read_line_fd(int fd, std::string& out) {
    char buf[4096];
    ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    // An empty read fails, and so does a read that fills the whole buffer, since the text could go
    // on past it.
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof buf) return false;
    out.assign(buf, static_cast<std::size_t>(n));
    return true;
}

bool read_line_at(int dirfd, const char* name, std::string& out) {
    int fd = ::openat(dirfd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = read_line_fd(fd, out);
    ::close(fd);
    return ok;
}

std::optional<std::uint64_t> socket_inode_at(int dirfd, const char* name) {
    char link[64];
    ssize_t n = ::readlinkat(dirfd, name, link, sizeof link);
    // A link that fills the whole buffer may be cut short, so it is rejected.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return std::nullopt;
    return socket_inode_from_link(std::string_view(link, static_cast<std::size_t>(n)));
}

}  // namespace orvane::platform::linux_proc
