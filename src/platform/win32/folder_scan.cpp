#include "platform/folder_scan.h"

#include <windows.h>

#include "platform/win32/file_time.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

// The folder held open while it is listed, so that it can be neither renamed
// nor replaced meanwhile (no delete sharing); invalid when it is a link or
// another reparse point, or cannot be opened.
class HeldFolder {
public:
    explicit HeldFolder(const std::filesystem::path& folder)
        : h_(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (h_ != INVALID_HANDLE_VALUE &&
            (!::GetFileInformationByHandle(h_, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
             !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
            ::CloseHandle(h_);
            h_ = INVALID_HANDLE_VALUE;
        }
    }
    ~HeldFolder() {
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

}  // namespace

void scan_folder(const std::filesystem::path& folder, const std::function<EntryVerdict(const FolderEntry&)>& visit) {
    const HeldFolder held(folder);
    if (!held.ok()) return;
    WIN32_FIND_DATAW found{};
    // The listing reports each entry's own attributes: a link is a reparse
    // point here, never the file it names.
    HANDLE h = ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                  FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD attrs = found.dwFileAttributes;
        const EntryKind kind = (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::Other
                               : (attrs & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::Folder
                                                                      : EntryKind::File;
        FolderEntry entry{utf8_from_wide(name), kind, ns_since_1970(found.ftLastWriteTime)};
        if (visit(entry) != EntryVerdict::Remove || kind == EntryKind::Folder) continue;
        // A link to a folder is removed like an empty folder, which removes
        // the link alone.
        const std::filesystem::path path = folder / name;
        if (attrs & FILE_ATTRIBUTE_DIRECTORY) ::RemoveDirectoryW(path.c_str());
        else ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
}

void remove_folder_entry(const std::filesystem::path& folder, const std::string& name) {
    const HeldFolder held(folder);
    if (!held.ok()) return;
    const std::filesystem::path path = folder / wide_from_utf8(name);
    const DWORD attrs = ::GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return;
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
        // Only a link to a folder, never a folder.
        if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ::RemoveDirectoryW(path.c_str());
    } else {
        ::DeleteFileW(path.c_str());
    }
}

}  // namespace orvane::platform
