#include "platform/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {

namespace {
// The folder itself, opened only when it is no link.
int open_folder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}
}  // namespace

void scan_folder(const std::filesystem::path& folder, const std::function<EntryVerdict(const FolderEntry&)>& visit) {
    const int fd = open_folder(folder);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    // Every entry is examined and removed relative to the open folder, so a
    // folder renamed or swapped meanwhile is never confused with its path.
    const int dir = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        struct stat st {};
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        FolderEntry entry{name, S_ISREG(st.st_mode) ? EntryKind::File
                                : S_ISDIR(st.st_mode) ? EntryKind::Folder
                                                      : EntryKind::Other,
                          std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
        if (visit(entry) == EntryVerdict::Remove && entry.kind != EntryKind::Folder) ::unlinkat(dir, name, 0);
    }
    ::closedir(d);
}

void remove_folder_entry(const std::filesystem::path& folder, const std::string& name) {
    const int fd = open_folder(folder);
    if (fd < 0) return;
    ::unlinkat(fd, name.c_str(), 0);
    ::close(fd);
}

}  // namespace orvane::platform
