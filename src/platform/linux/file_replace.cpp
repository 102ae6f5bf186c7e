#include "platform/file_replace.h"

#include "platform/link_target.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace orvane::platform {
namespace {

std::string errno_text(int err) { return std::error_code(err, std::system_category()).message(); }

}  // namespace

std::optional<std::string> replace_file_contents(const std::filesystem::path& target,
                                                 const std::filesystem::path& temp,
                                                 std::string_view contents) {
    std::error_code link_error;
    const std::optional<std::filesystem::path> resolved = link_chain_end(target, link_error);
    if (!resolved) return link_error.message();
    const std::filesystem::path& file = *resolved;
    const std::filesystem::path temp_file = file.parent_path() / temp.filename();
    struct stat old {};
    const bool had = ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const int fd = ::open(temp_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return errno_text(errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp_file.c_str());
        return errno_text(err);
    };
    // The user's own permissions (0600 for a private file) stay on the new file.
    if (had && ::fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a
    // crash could leave an empty file under the old name.
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp_file.c_str());
        return errno_text(err);
    }
    if (::rename(temp_file.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_file.c_str());
        return errno_text(err);
    }
    // Make the rename itself durable; a failure here changes nothing the
    // caller can act on.
    std::filesystem::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
}

std::optional<std::string> replace_small_file(const std::filesystem::path& target, std::string_view contents) {
    // A dot name is never a tab id, and the process id keeps two writers apart.
    std::filesystem::path temp = target.parent_path() /
                                 ("." + target.filename().string() + ".orvane-tmp-" + std::to_string(::getpid()));
    ::unlink(temp.c_str());  // one left by an earlier process with this id
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return errno_text(errno);
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return errno_text(err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return errno_text(err);
    }
    return std::nullopt;
}

}  // namespace orvane::platform
