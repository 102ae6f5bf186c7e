/*
 * Takes a file's modification time in nanoseconds, its device, inode and size from stat, following
 * links; the result is absent when stat fails.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

namespace orvane::platform {

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, std::uint64_t(st.st_dev),
                     std::uint64_t(st.st_ino), std::uint64_t(st.st_size)};
}

}  // namespace orvane::platform
