/*
 * Gives the platform layer its Windows answers for environment variables, the home folder, the
 * system drive, the running executable and a path's canonical form. Text crosses as UTF-8 and
 * becomes UTF-16 for the wide calls; grown_text serves the two calls whose answer length is not
 * known ahead, retrying with larger buffers.
 */
#include "platform/system.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/known_folder.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {
namespace {

// Calls `fill(buffer, size)`, which returns the length it needs or wrote,
// with a buffer that grows until the whole text fits.
template <class Fill>
std::optional<std::wstring> grown_text(Fill fill, DWORD start = 512) {
    std::wstring buffer(start, L'\0');
    // Eight tries bound the loop; text that still does not fit after them gives nullopt.
    for (int i = 0; i < 8; ++i) {
        const DWORD n = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::nullopt;
        // A result shorter than the buffer is the length written, without the zero; otherwise n is
        // the size needed.
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        // Grows to the size asked or to double, whichever is more: with 512 units and n of 600,
        // the buffer becomes 1024.
        buffer.resize(std::max<std::size_t>(n + 1, buffer.size() * 2));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> get_env(const char* name) {
    const std::wstring wide_name = wide_from_utf8(name);
    ::SetLastError(ERROR_SUCCESS);
    const DWORD need = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    // Zero with the variable found means it is set but empty, so an empty string is returned
    // rather than nullopt.
    if (need == 0) {
        if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(need, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), need);
    if (n >= need) return std::nullopt;  // changed between the calls
    value.resize(n);
    return utf8_from_wide(value);
}

bool set_env(const char* name, const std::optional<std::string>& value) {
    const std::wstring wide_name = wide_from_utf8(name);
    // Removing a variable that was never set counts as success.
    if (!value) return ::SetEnvironmentVariableW(wide_name.c_str(), nullptr) || ::GetLastError() == ERROR_ENVVAR_NOT_FOUND;
    return ::SetEnvironmentVariableW(wide_name.c_str(), wide_from_utf8(*value).c_str());
}

std::optional<std::filesystem::path> home_dir() { return known_folder(FOLDERID_Profile); }

std::filesystem::path system_root() {
    wchar_t windows[MAX_PATH + 1] = {};
    const UINT n = ::GetSystemWindowsDirectoryW(windows, MAX_PATH + 1);
    // Zero is failure and a count above MAX_PATH is the size needed; either falls back to C:\.
    // Otherwise C:\Windows gives C:\.
    if (n == 0 || n > MAX_PATH) return L"C:\\";
    return std::filesystem::path(windows).root_path();
}

std::string fallback_shell() { return "cmd.exe"; }

const char* release_os() { return "windows"; }

std::uint32_t current_pid() { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }

std::optional<std::string> canonical_path(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // No access rights: any file or folder the user can see opens, and
    // backup semantics lets a folder open at all.
    HANDLE h = ::CreateFileW(wide_from_utf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    auto final_path = grown_text([h](wchar_t* buffer, DWORD size) {
        return ::GetFinalPathNameByHandleW(h, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
    ::CloseHandle(h);
    if (!final_path) return std::nullopt;
    return utf8_from_wide(*final_path);
}

std::optional<std::filesystem::path> current_exe() {
    auto exe = grown_text([](wchar_t* buffer, DWORD size) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer, size);
        return n == size ? size : n;  // cut short: ask again with more room
    });
    if (!exe) return std::nullopt;
    std::error_code ec;
    // Only a path naming an existing regular file is returned, so an executable no longer on disk
    // gives nullopt.
    if (!std::filesystem::is_regular_file(*exe, ec)) return std::nullopt;
    return std::filesystem::path(*exe);
}

}  // namespace orvane::platform
