/*
 * Computes a number that stands for a file tree's state, hashing each entry's name with its mode,
 * inode, size and change times. tree_stamp hashes the root; walk then reads each folder, sorts its
 * names, hashes every entry and descends into subfolders without following links. One entry budget
 * is shared across the whole tree. Skipped names and relative paths are left out entirely. Running
 * out of budget or failing to read a folder gives no stamp.
 */
#include "platform/tree_stamp.h"

#include "platform/stamp_hash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <errno.h>

#include <algorithm>
#include <cstring>

namespace orvane::platform {

namespace {

using Hash = StampHash;

void add_stat(Hash& h, const struct stat& st) {
    h.value(st.st_mode);
    h.value(st.st_ino);
    h.value(st.st_size);
    h.value(st.st_mtim.tv_sec);
    h.value(st.st_mtim.tv_nsec);
    h.value(st.st_ctim.tv_sec);
    h.value(st.st_ctim.tv_nsec);
}

// Walks one open folder; false when the budget ran out or it failed.
bool walk(int dir_fd, const std::string& prefix, Hash& h, const TreeSkip& skip, std::size_t& budget) {
    DIR* d = ::fdopendir(dir_fd);
    if (!d) {
        ::close(dir_fd);
        return false;
    }
    // Directory order is not stable across file systems' internal changes;
    // sorting keeps one state of the tree one number.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        if (std::find(skip.names.begin(), skip.names.end(), e->d_name) != skip.names.end()) continue;
        if (!skip.paths.empty() && skip.paths.count(prefix + e->d_name)) continue;
        // The budget counts entries over the whole walk, not counting skipped ones; e.g. with
        // max_entries 2, the third entry found ends the walk as a failure.
        if (budget == 0) {
            ::closedir(d);
            return false;
        }
        --budget;
        names.emplace_back(e->d_name);
    }
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (const auto& name : names) {
        struct stat st {};
        if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        // The terminating NUL is hashed too, so the entries "ab","c" and "a","bc" feed different
        // bytes.
        h.bytes(name.data(), name.size() + 1);
        add_stat(h, st);
        if (!S_ISDIR(st.st_mode)) continue;
        int sub = ::openat(::dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A subfolder that cannot be opened counts by its stat alone.
        if (sub < 0) continue;
        if (!walk(sub, prefix + name + "/", h, skip, budget)) {
            ok = false;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

std::optional<std::uint64_t> tree_stamp(const std::filesystem::path& root, const TreeSkip& skip,
                                        std::size_t max_entries) {
    Hash h;
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0) {
        // A missing or unreadable root still gets a stamp from its errno, so the stamp changes
        // once the root appears.
        h.value(errno);
        return h.h;
    }
    add_stat(h, st);
    // A root that is not a folder is stamped by its own stat only; stat follows a link here,
    // unlike the walk below it.
    if (!S_ISDIR(st.st_mode)) return h.h;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::size_t budget = max_entries;
    if (!walk(fd, "", h, skip, budget)) return std::nullopt;
    return h.h;
}

}  // namespace orvane::platform
