#include "platform/process_table.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/linux/proc_files.h"
#include "platform/linux/proc_parse.h"

namespace orvane::platform {

// The identity of a listed process. /proc/<pid> gets a new inode number
// for every process that holds the id, so an unchanged number means the
// same process. A followed process's stat file is kept open: one read a pass
// instead of three calls, and the read fails once the process is gone.
struct ProcessTable::Known {
    std::string short_name;  // the kernel's name, before widening
    ino_t inode = 0;
    int stat_fd = -1;
    // Midway through an exec the new name is already set while the
    // arguments are not: details read then are read again.
    bool settled = false;
};

namespace {

// Kept descriptors stay well below the process's own limit.
std::size_t stat_fd_budget() {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return 1024;
    return static_cast<std::size_t>(std::min<rlim_t>(r.rlim_cur / 2, 1024));
}

std::atomic<std::size_t> held_fds{0};  // across every table

void close_held(int& fd) {
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
    --held_fds;
}

struct Listed {
    std::uint32_t pid;
    ino_t inode;
};

std::vector<Listed> list_proc(int proc_dup) {
    std::vector<Listed> out;
    DIR* dir = proc_dup < 0 ? nullptr : ::fdopendir(proc_dup);
    if (!dir) {
        if (proc_dup >= 0) ::close(proc_dup);
        return out;
    }
    while (dirent* e = ::readdir(dir)) {
        if (auto pid = linux_proc::pid_from_name(e->d_name)) out.push_back({*pid, e->d_ino});
    }
    ::closedir(dir);
    return out;
}

}  // namespace

ProcessTable::ProcessTable() = default;
ProcessTable::~ProcessTable() {
    for (auto& k : known_) close_held(k.stat_fd);
}
ProcessTable::ProcessTable(ProcessTable&&) noexcept = default;
ProcessTable& ProcessTable::operator=(ProcessTable&& other) noexcept {
    if (this != &other) {
        for (auto& k : known_) close_held(k.stat_fd);
        processes_ = std::move(other.processes_);
        known_ = std::move(other.known_);
    }
    return *this;
}

void ProcessTable::refresh() { refresh_(nullptr); }
void ProcessTable::refresh(const std::unordered_set<std::uint32_t>& followed) { refresh_(&followed); }

void ProcessTable::refresh_(const std::unordered_set<std::uint32_t>* followed) {
    int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) return;  // keep the last snapshot
    std::vector<Listed> listed = list_proc(::fcntl(proc, F_DUPFD_CLOEXEC, 0));

    std::vector<ProcessEntry> before = std::move(processes_);
    std::vector<Known> before_known = std::move(known_);
    std::unordered_map<std::uint32_t, std::size_t> at;
    at.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) at.emplace(before[i].pid, i);
    processes_.clear();
    known_.clear();
    processes_.reserve(listed.size());
    known_.reserve(listed.size());
    const std::size_t budget = stat_fd_budget();

    std::string text;
    char path[48];
    constexpr std::size_t kDone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> deferred;  // new processes outside what is followed
    auto read_details = [&](ProcessEntry& e, const std::string& short_name) {
        char link[PATH_MAX];
        std::snprintf(path, sizeof path, "%u/exe", e.pid);
        ssize_t n = ::readlinkat(proc, path, link, sizeof link);
        if (n > 0 && static_cast<std::size_t>(n) < sizeof link) e.exe = std::string(link, static_cast<std::size_t>(n));
        std::snprintf(path, sizeof path, "%u/cmdline", e.pid);
        if (linux_proc::read_at(proc, path, text)) e.cmdline = linux_proc::parse_cmdline(text);
        e.name = linux_proc::full_name(short_name, e.cmdline.empty() ? std::string_view() : e.cmdline.front(),
                                       e.exe ? std::string_view(*e.exe) : std::string_view());
    };

    for (const Listed& l : listed) {
        auto it = at.find(l.pid);
        ProcessEntry* old = nullptr;
        Known* old_known = nullptr;
        // Inode 1 is what the kernel reports when it could not look the
        // folder up: no identity then.
        if (it != at.end() && before_known[it->second].inode == l.inode && l.inode != 1) {
            old = &before[it->second];
            old_known = &before_known[it->second];
        }
        const bool follow = !followed || followed->count(l.pid);
        if (old && !follow) {
            processes_.push_back(std::move(*old));
            known_.push_back(std::move(*old_known));
            close_held(known_.back().stat_fd);
            continue;
        }
        Known k{{}, l.inode, -1, false};
        if (old_known) std::swap(k.stat_fd, old_known->stat_fd);
        bool read = k.stat_fd >= 0 && linux_proc::read_line_fd(k.stat_fd, text);
        if (!read) {
            // Gone since it was opened: whoever holds the id now is new.
            if (k.stat_fd >= 0) old = nullptr;
            close_held(k.stat_fd);
            std::snprintf(path, sizeof path, "%u/stat", l.pid);
            if (!linux_proc::read_line_at(proc, path, text)) continue;
        }
        auto stat = linux_proc::parse_stat(text);
        // A zombie has ended; only its exit status is left for its parent.
        if (!stat || stat->state == 'Z' || stat->state == 'X') {
            close_held(k.stat_fd);
            continue;
        }
        ProcessEntry e;
        e.pid = l.pid;
        if (stat->parent_pid != 0) e.parent_pid = stat->parent_pid;
        e.start_time = stat->start_time.value_or(0);
        // The executable and arguments change only with an exec, which
        // renames the process.
        if (old && old_known->settled && old->start_time == e.start_time && old_known->short_name == stat->name) {
            e.name = std::move(old->name);
            e.exe = std::move(old->exe);
            e.cmdline = std::move(old->cmdline);
            k.settled = true;
        } else if (followed && !follow) {
            // A new process elsewhere matters only when it was started below
            // a followed one, which its parent tells once every stat is read.
            e.name = stat->name;
            deferred.push_back(processes_.size());
        } else {
            read_details(e, stat->name);
            // A kernel thread has neither; a user process always has arguments.
            k.settled = !e.cmdline.empty() || !e.exe;
        }
        k.short_name = std::move(stat->name);
        if (followed && follow && k.stat_fd < 0 && held_fds < budget) {
            std::snprintf(path, sizeof path, "%u/stat", l.pid);
            k.stat_fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
            if (k.stat_fd >= 0) ++held_fds;
        }
        processes_.push_back(std::move(e));
        known_.push_back(std::move(k));
    }
    // The new processes started below followed ones, and below those, get
    // their details; the rest keep only what their stat says, unsettled, so
    // that a refresh reading everything reads them whole.
    if (!deferred.empty()) {
        std::unordered_set<std::uint32_t> below(followed->begin(), followed->end());
        for (bool grew = true; grew;) {
            grew = false;
            for (auto& i : deferred) {
                if (i == kDone) continue;
                ProcessEntry& e = processes_[i];
                if (!e.parent_pid || !below.count(*e.parent_pid)) continue;
                read_details(e, known_[i].short_name);
                known_[i].settled = !e.cmdline.empty() || !e.exe;
                below.insert(e.pid);
                i = kDone;
                grew = true;
            }
        }
    }
    for (auto& k : before_known) close_held(k.stat_fd);
    ::close(proc);
}

}  // namespace orvane::platform
