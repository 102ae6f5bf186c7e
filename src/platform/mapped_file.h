// A regular file's bytes mapped read-only into memory, for large files that
// are read in pieces as they are needed (fallback font files): pages come
// from the file as they are touched and are shared with every other
// program that maps it, instead of a private copy of the whole file.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>

namespace orvane::platform {

class MappedFile {
public:
    virtual ~MappedFile() = default;
    std::span<const unsigned char> bytes() const { return bytes_; }

protected:
    std::span<const unsigned char> bytes_;
};

// The file's bytes, or null when the path holds no regular file (a folder,
// pipe or device is never opened for reading), the file cannot be read or
// mapped, or it is empty or longer than max_bytes.
std::unique_ptr<MappedFile> map_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace orvane::platform
