// The part of reading a whole file that is the same on every system: the
// bound, and a file that grows while it is read.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_read.h"

namespace orvane::platform {

FileRead read_failure(std::string text, bool missing = false);

// Reads up to `room` bytes into `into`: the count (0 at the end of the
// file), or absent with `error` set.
using ReadSome = std::function<std::optional<std::size_t>(char* into, std::size_t room, std::string& error)>;

// The file's bytes through `read_some` until the end; `size` is the size it
// had when opened. More than `max_bytes` is "too large".
FileRead read_until_end(std::uint64_t size, std::size_t max_bytes, const ReadSome& read_some);

}  // namespace orvane::platform
