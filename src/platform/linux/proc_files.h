// Small helpers for reading /proc without streams.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane::platform::linux_proc {

// The executable of a running process as a file that exists now: once the
// file has been removed or replaced the kernel names it "<path> (deleted)",
// and the file now at <path>, if any, is the one meant. Absent when unknown
// or when nothing is there.
std::optional<std::filesystem::path> process_executable(std::uint32_t pid);

// Reads a whole (small, virtual) file relative to dirfd into out; false on
// any failure.
bool read_at(int dirfd, const char* name, std::string& out);

// The same for a one-line file such as stat, whose whole text (well under
// 4 KiB) the kernel hands over in one read: saves the read that would only
// see its end.
bool read_line_at(int dirfd, const char* name, std::string& out);
// That one read from the start of an open file, so a kept descriptor reads
// the current text each time.
bool read_line_fd(int fd, std::string& out);

// The socket inode a descriptor link such as "<pid>/fd/3" points at.
std::optional<std::uint64_t> socket_inode_at(int dirfd, const char* name);

// The pid an entry of /proc names, or nothing for its other entries.
std::optional<std::uint32_t> pid_from_name(const char* name);

// Calls fn(pid, proc) for every numeric entry of /proc, where proc is an
// open descriptor of /proc itself: files are then read as "<pid>/stat",
// without opening each process's folder.
template <class Fn>
void for_each_pid(Fn&& fn);

}  // namespace orvane::platform::linux_proc

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace orvane::platform::linux_proc {

// The executable of a running process as a file that exists now: once the
// file has been removed or replaced the kernel names it "<path> (deleted)",
// and the file now at <path>, if any, is the one meant. Absent when unknown
// or when nothing is there.
std::optional<std::filesystem::path> process_executable(std::uint32_t pid);

template <class Fn>
void for_each_pid(Fn&& fn) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return;
    while (dirent* e = ::readdir(proc)) {
        if (auto pid = pid_from_name(e->d_name)) fn(*pid, ::dirfd(proc));
    }
    ::closedir(proc);
}

}  // namespace orvane::platform::linux_proc
