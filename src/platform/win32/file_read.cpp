#include "platform/file_read.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/win32/error_text.h"

namespace orvane::platform {
namespace {

FileRead failed(std::string text, bool missing = false) {
    FileRead out;
    out.error = std::move(text);
    out.missing = missing;
    return out;
}

}  // namespace

FileRead read_regular_file(const std::filesystem::path& path, FileReadOptions options) {
    // Backup semantics lets a folder open too, so that it is refused by its
    // type like everything else that is not a file. Opening never waits: a
    // pipe client either connects or fails at once.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN;
    if (!options.follow_links) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        return failed(error_text(err), err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND);
    }
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{h};
    if (::GetFileType(h) != FILE_TYPE_DISK) return failed(kNotRegularFile);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return failed(error_text(::GetLastError()));
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
        return failed(kNotRegularFile);
    const std::uint64_t size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > options.max_bytes) return failed(kFileTooLarge);
    // The size can change under us: read until the end, one byte past the
    // bound at most.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    while (true) {
        if (have == bytes.size()) {
            if (have > options.max_bytes) return failed(kFileTooLarge);
            bytes.resize(std::min(options.max_bytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(h, bytes.data() + have, want, &got, nullptr)) return failed(error_text(::GetLastError()));
        if (got == 0) break;
        have += got;
    }
    if (have > options.max_bytes) return failed(kFileTooLarge);
    bytes.resize(have);
    FileRead out;
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace orvane::platform
