// Reading a whole file that the program keeps or is handed: regular files
// only, at most a fixed number of bytes, and never blocking on a pipe or a
// device put in the file's place.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane::platform {

// Bounds for the files the program reads.
inline constexpr std::size_t kMaxSettingsFileBytes = 16u << 20;  // config.toml, imports, Claude settings
inline constexpr std::size_t kMaxFontFileBytes = 256u << 20;

// The error texts of a path that holds something other than a readable file.
inline constexpr const char* kNotRegularFile = "not a regular file";
inline constexpr const char* kFileTooLarge = "too large";

struct FileRead {
    std::optional<std::string> bytes;  // the whole content, when it could be read
    bool missing = false;              // no such file (the error text is set too)
    std::string error;                 // why there are no bytes
};

struct FileReadOptions {
    std::size_t max_bytes = kMaxSettingsFileBytes;
    bool follow_links = true;  // false: a symbolic link at the path itself is refused
};

// The file's whole content. A folder, pipe, socket or device is refused with
// "not a regular file", a file longer than max_bytes with "too large"; every
// other failure gives the system's error text.
FileRead read_regular_file(const std::filesystem::path& path, FileReadOptions options = {});

}  // namespace orvane::platform
