/*
 * Reads a whole regular file through a Win32 handle. It refuses pipes, devices and folders, and
 * refuses reparse points unless links are followed. Once the handle passes the type and attribute
 * checks, its size and options.max_bytes go to read_until_end, which pulls the data through the
 * ReadFile callback.
 */
#include "platform/file_read.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/bounded_read.h"
#include "platform/win32/error_text.h"

namespace orvane::platform {

FileRead read_regular_file(const std::filesystem::path& path, FileReadOptions options) {
    // Backup semantics lets a folder open too, so that it is refused by its
    // type like everything else that is not a file. Opening never waits: a
    // pipe client either connects or fails at once.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN;
    // Opens a link itself rather than its target, so that the reparse-point check below refuses
    // it.
    if (!options.follow_links) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        // The flag is set only when the file, or a folder on its path, does not exist.
        return read_failure(error_text(err), err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND);
    }
    struct Closer {
        HANDLE h;
        // Runs on every return, after read_until_end has finished with the callback.
        ~Closer() { ::CloseHandle(h); }
    } closer{h};
    // Pipes and character devices are not disk files.
    if (::GetFileType(h) != FILE_TYPE_DISK) return read_failure(kNotRegularFile);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return read_failure(error_text(::GetLastError()));
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
        return read_failure(kNotRegularFile);
    const std::uint64_t size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return read_until_end(size, options.max_bytes,
                          [h](char* into, std::size_t room, std::string& error) -> std::optional<std::size_t> {
                              DWORD got = 0;
                              // ReadFile takes a DWORD count, so each call asks for at most 1 GiB.
                              const DWORD want = static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30));
                              if (::ReadFile(h, into, want, &got, nullptr)) return got;
                              error = error_text(::GetLastError());
                              return std::nullopt;
                          });
}

}  // namespace orvane::platform
