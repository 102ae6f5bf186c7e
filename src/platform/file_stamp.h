// What identifies one version of a file: its modification time, and which
// file it is. A file replaced by a rename is a new file, so two writes within
// the clock's granularity still look different.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

namespace orvane::platform {

struct FileStamp {
    std::int64_t mtime_ns = 0;   // last modification, ns since 1970
    std::uint64_t device = 0;
    std::uint64_t file_id = 0;   // inode number here, file index on Windows
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

// Absent when the file cannot be examined.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

}  // namespace orvane::platform
