#include "platform/process_table.h"

#include <climits>
#include <unistd.h>

#include "platform/linux/proc_files.h"
#include "platform/linux/proc_parse.h"

namespace orvane::platform {

namespace linux_proc {

bool read_at(int dirfd, const char* name, std::string& out) {
    out.clear();
    int fd = ::openat(dirfd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[4096];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace linux_proc

void ProcessTable::refresh() {
    processes_.clear();
    std::string text;
    linux_proc::for_each_pid([&](std::uint32_t pid, int dir) {
        if (!linux_proc::read_at(dir, "stat", text)) return;
        auto stat = linux_proc::parse_stat(text);
        // A zombie has ended; only its exit status is left for its parent.
        if (!stat || stat->state == 'Z' || stat->state == 'X') return;
        ProcessEntry e;
        e.pid = pid;
        e.name = std::move(stat->name);
        if (stat->parent_pid != 0) e.parent_pid = stat->parent_pid;
        char link[PATH_MAX];
        ssize_t n = ::readlinkat(dir, "exe", link, sizeof link);
        if (n > 0 && static_cast<std::size_t>(n) < sizeof link) e.exe = std::string(link, static_cast<std::size_t>(n));
        if (linux_proc::read_at(dir, "cmdline", text)) e.cmdline = linux_proc::parse_cmdline(text);
        e.name = linux_proc::full_name(e.name, e.cmdline.empty() ? std::string_view() : e.cmdline.front(),
                                       e.exe ? std::string_view(*e.exe) : std::string_view());
        processes_.push_back(std::move(e));
    });
}

}  // namespace orvane::platform
