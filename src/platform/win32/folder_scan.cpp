#include "platform/folder_scan.h"

#include <windows.h>

#include "platform/win32/file_time.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {
void scan_folder(const std::filesystem::path& folder, const std::function<EntryVerdict(const FolderEntry&)>& visit) {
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

}  // namespace orvane::platform
