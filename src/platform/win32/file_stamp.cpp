#include "platform/file_stamp.h"

#include <windows.h>

#include "platform/win32/file_time.h"

namespace orvane::platform {
std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    // No access rights asked: only the attributes are read, and a file
    // another program holds open still answers.
    HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!ok) return std::nullopt;
    return FileStamp{ns_since_1970(info.ftLastWriteTime), info.dwVolumeSerialNumber,
                     (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                     (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
}

}  // namespace orvane::platform
