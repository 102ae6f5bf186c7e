/*
 * Reads a whole regular file into memory on Linux, optionally refusing a final symbolic link. Once
 * the file is open, its type is checked on the descriptor itself, and anything that is not a
 * regular file is refused. The size from fstat and the byte cap go to read_until_end, which pulls
 * the data through the read callback given here.
 */
#include "platform/file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/bounded_read.h"

namespace orvane::platform {
namespace {

std::string errno_text(int err) { return std::error_code(err, std::system_category()).message(); }

}  // namespace

FileRead read_regular_file(const std::filesystem::path& path, FileReadOptions options) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer; the type check below refuses it before anything is read.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!options.follow_links) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        const int err = errno;
        // With O_NOFOLLOW, a final link makes open fail with ELOOP, which is reported as not a
        // regular file rather than as a system error.
        if (err == ELOOP && !options.follow_links) return read_failure(kNotRegularFile);
        // The flag marks a missing file (ENOENT) apart from other failures.
        return read_failure(errno_text(err), err == ENOENT);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return read_failure(errno_text(errno));
    if (!S_ISREG(st.st_mode)) return read_failure(kNotRegularFile);
    return read_until_end(static_cast<std::uint64_t>(st.st_size), options.max_bytes,
                          [fd](char* into, std::size_t room, std::string& error) -> std::optional<std::size_t> {
                              while (true) {
                                  const ssize_t n = ::read(fd, into, room);
                                  if (n >= 0) return static_cast<std::size_t>(n);
                                  // A read cut short by a signal is retried; a count of 0 is
                                  // passed on as the end of the file.
                                  if (errno == EINTR) continue;
                                  error = errno_text(errno);
                                  return std::nullopt;
                              }
                          });
}

}  // namespace orvane::platform
