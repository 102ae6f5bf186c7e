#include "platform/child_processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace orvane::platform {

std::optional<std::vector<bool>> have_children(const std::vector<std::uint32_t>& pids) {
    std::vector<bool> out;
    out.reserve(pids.size());
    for (std::uint32_t pid : pids) {
        // The main thread's children: a shell forks from its only thread.
        const std::string id = std::to_string(pid);
        const std::string path = "/proc/" + id + "/task/" + id + "/children";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // The process has ended, or this kernel keeps no such list.
            if (::access(("/proc/" + id).c_str(), F_OK) != 0) {
                out.push_back(false);
                continue;
            }
            return std::nullopt;
        }
        char c;
        ssize_t n;
        do n = ::read(fd, &c, 1);
        while (n < 0 && errno == EINTR);
        ::close(fd);
        if (n < 0) return std::nullopt;
        out.push_back(n > 0);
    }
    return out;
}

}  // namespace orvane::platform
