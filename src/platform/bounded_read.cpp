/*
 * read_until_end reads a file through the caller's read_some. It enforces max_bytes even when the
 * file grows after its size was taken. read_failure builds the error result.
 */
#include "platform/bounded_read.h"

#include <algorithm>

namespace orvane::platform {

FileRead read_failure(std::string text, bool missing) {
    FileRead out;
    out.error = std::move(text);
    out.missing = missing;
    return out;
}

FileRead read_until_end(std::uint64_t size, std::size_t max_bytes, const ReadSome& read_some) {
    if (size > max_bytes) return read_failure(kFileTooLarge);
    // The size can change under us: read until the end, one byte past the
    // bound at most.
    std::string bytes;
    // One byte of spare room lets the final read return 0 without a resize, while a file that grew
    // fills that byte instead.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    while (true) {
        if (have == bytes.size()) {
            if (have > max_bytes) return read_failure(kFileTooLarge);
            // The buffer doubles, to at least 4096, capped at max_bytes + 1. With a 16-byte bound
            // a full 11-byte buffer grows to 17, and the next full check reports too large.
            bytes.resize(std::min(max_bytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        std::string error;
        const std::optional<std::size_t> n = read_some(bytes.data() + have, bytes.size() - have, error);
        // The bytes read so far are dropped.
        if (!n) return read_failure(std::move(error));
        if (*n == 0) break;
        have += *n;
    }
    if (have > max_bytes) return read_failure(kFileTooLarge);
    bytes.resize(have);
    FileRead out;
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace orvane::platform
