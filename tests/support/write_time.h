// Sets a file's last-write time to the 100-ns unit, which std::filesystem
// cannot do on Windows (its C runtime keeps whole seconds). The time counts
// 100-ns units since 1601, as Windows file times do.
#pragma once
#include <cstdint>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace orvane::test {

// False when the time could not be set. A link's own time is set, not its
// target's.
inline bool set_write_time(const std::filesystem::path& p, std::uint64_t units_since_1601) {
#ifdef _WIN32
    HANDLE h = ::CreateFileW(p.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME t{static_cast<DWORD>(units_since_1601), static_cast<DWORD>(units_since_1601 >> 32)};
    const bool ok = ::SetFileTime(h, nullptr, &t, &t);
    ::CloseHandle(h);
    return ok;
#else
    const std::int64_t unix_units = static_cast<std::int64_t>(units_since_1601) - 11'644'473'600LL * 10'000'000LL;
    timespec ts[2];
    ts[0].tv_sec = ts[1].tv_sec = unix_units / 10'000'000;
    ts[0].tv_nsec = ts[1].tv_nsec = (unix_units % 10'000'000) * 100;
    return ::utimensat(AT_FDCWD, p.c_str(), ts, AT_SYMLINK_NOFOLLOW) == 0;
#endif
}

}  // namespace orvane::test
