#include "platform/file_replace.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/link_target.h"
#include "platform/win32/error_text.h"

namespace orvane::platform {
namespace {

// Writes the whole of `contents` to a file created fresh at `temp` (an entry
// left there, a link included, is removed first, never written through).
std::optional<std::string> write_fresh_file(const std::filesystem::path& temp, std::string_view contents,
                                            bool flush) {
    ::DeleteFileW(temp.c_str());
    HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return error_text(::GetLastError());
    DWORD err = 0;
    for (std::size_t done = 0; done < contents.size() && !err;) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(h, contents.data() + done, want, &wrote, nullptr)) err = ::GetLastError();
        done += wrote;
    }
    // The data must be on disk before the rename makes it the file, or a
    // crash could leave an empty file under the old name.
    if (!err && flush && !::FlushFileBuffers(h)) err = ::GetLastError();
    if (!::CloseHandle(h) && !err) err = ::GetLastError();
    if (!err) return std::nullopt;
    ::DeleteFileW(temp.c_str());
    return error_text(err);
}

// Replaces `target` by `temp` with POSIX semantics (Windows 10 1709 and
// later, NTFS): this succeeds while readers hold the old file open, as a
// rename does on Linux. False when the system or the volume cannot.
bool posix_rename(const std::filesystem::path& temp, const std::filesystem::path& target) {
    HANDLE h = ::CreateFileW(temp.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const std::wstring& name = target.native();
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), info->FileName);
    // FileRenameInfoEx, which mingw-w64 declares only for a _WIN32_WINNT
    // that no Windows has.
    constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    const bool ok = ::SetFileInformationByHandle(h, kRenameInfoEx, info, static_cast<DWORD>(buffer.size()));
    ::CloseHandle(h);
    return ok;
}

std::optional<std::string> rename_over(const std::filesystem::path& temp, const std::filesystem::path& target,
                                       DWORD flags) {
    if (posix_rename(temp, target)) return std::nullopt;
    // Without POSIX semantics a file another handle holds open (a reader,
    // another instance replacing it at the same moment) cannot be replaced
    // until that handle closes, a matter of milliseconds: the rename is
    // tried again for a while before the save is reported as failed.
    DWORD err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | flags)) return std::nullopt;
        err = ::GetLastError();
        if (err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) break;
        ::Sleep(5);
    }
    ::DeleteFileW(temp.c_str());
    return error_text(err);
}

}  // namespace

std::optional<std::string> replace_file_contents(const std::filesystem::path& target,
                                                 const std::filesystem::path& temp,
                                                 std::string_view contents) {
    std::error_code link_error;
    const std::optional<std::filesystem::path> file = link_chain_end(target, link_error);
    if (!file) return link_error.message();
    const std::filesystem::path temp_file = file->parent_path() / temp.filename();
    // A read-only file keeps that mark on its new contents.
    const DWORD old = ::GetFileAttributesW(file->c_str());
    if (auto err = write_fresh_file(temp_file, contents, true)) return err;
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY)) {
        ::SetFileAttributesW(file->c_str(), old & ~DWORD(FILE_ATTRIBUTE_READONLY));
        auto err = rename_over(temp_file, *file, MOVEFILE_WRITE_THROUGH);
        ::SetFileAttributesW(file->c_str(), old);
        return err;
    }
    return rename_over(temp_file, *file, MOVEFILE_WRITE_THROUGH);
}

std::optional<std::string> replace_small_file(const std::filesystem::path& target, std::string_view contents) {
    // A dot name is never a tab id, and the process id keeps two writers apart.
    const std::filesystem::path temp = target.parent_path() / (L"." + target.filename().native() + L".orvane-tmp-" +
                                                               std::to_wstring(::GetCurrentProcessId()));
    if (auto err = write_fresh_file(temp, contents, false)) return err;
    return rename_over(temp, target, 0);
}

}  // namespace orvane::platform
