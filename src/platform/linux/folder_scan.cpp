#include "platform/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {

void scan_folder(const std::filesystem::path& folder, const std::function<EntryVerdict(const FolderEntry&)>& visit) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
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

}  // namespace orvane::platform
