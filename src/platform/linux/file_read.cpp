#include "platform/file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace orvane::platform {
namespace {

std::string errno_text(int err) { return std::error_code(err, std::system_category()).message(); }

FileRead failed(std::string text, bool missing = false) {
    FileRead out;
    out.error = std::move(text);
    out.missing = missing;
    return out;
}

}  // namespace

FileRead read_regular_file(const std::filesystem::path& path, FileReadOptions options) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer; the type check below refuses it before anything is read.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!options.follow_links) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP && !options.follow_links) return failed(kNotRegularFile);
        return failed(errno_text(err), err == ENOENT);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed(errno_text(errno));
    if (!S_ISREG(st.st_mode)) return failed(kNotRegularFile);
    if (static_cast<std::uint64_t>(st.st_size) > options.max_bytes) return failed(kFileTooLarge);
    // The size can change under us: read until the end, one byte past the
    // bound at most.
    std::string bytes;
    bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), options.max_bytes) + 1);
    std::size_t have = 0;
    while (true) {
        if (have == bytes.size()) {
            if (have > options.max_bytes) return failed(kFileTooLarge);
            bytes.resize(std::min(options.max_bytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(errno_text(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > options.max_bytes) return failed(kFileTooLarge);
    bytes.resize(have);
    FileRead out;
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace orvane::platform
