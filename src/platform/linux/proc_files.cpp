#include "platform/linux/proc_files.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace orvane::platform::linux_proc {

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
    // Large reads: the kernel walks its whole socket hash again for every
    // read of /proc/net/tcp, so fewer reads cost much less.
    std::size_t used = 0;
    out.resize(64 * 1024);
    while (true) {
        if (used == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + used, out.size() - used);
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

bool read_line_at(int dirfd, const char* name, std::string& out) {
    int fd = ::openat(dirfd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[1024];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) == sizeof buf) return read_at(dirfd, name, out);
    out.assign(buf, static_cast<std::size_t>(n));
    return true;
}

}  // namespace orvane::platform::linux_proc
