#include "platform/mapped_file.h"

#include <windows.h>

#include <cstdint>

namespace orvane::platform {
namespace {

class Mapping final : public MappedFile {
public:
    Mapping(const void* at, std::size_t size) : at_(at) { bytes_ = {static_cast<const unsigned char*>(at), size}; }
    ~Mapping() override { ::UnmapViewOfFile(at_); }

private:
    const void* at_;
};

struct Handle {
    HANDLE h;
    ~Handle() {
        if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};

}  // namespace

std::unique_ptr<MappedFile> map_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // Backup semantics lets a folder open too, so that its type refuses it;
    // opening a pipe never waits.
    Handle file{::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE || ::GetFileType(file.h) != FILE_TYPE_DISK) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return nullptr;
    const std::uint64_t size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size == 0 || size > max_bytes) return nullptr;
    Handle section{::CreateFileMappingW(file.h, nullptr, PAGE_READONLY, 0, 0, nullptr)};
    if (!section.h) return nullptr;
    // The view keeps the file and the section; both handles may close.
    const void* at = ::MapViewOfFile(section.h, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    if (!at) return nullptr;
    return std::make_unique<Mapping>(at, static_cast<std::size_t>(size));
}

}  // namespace orvane::platform
