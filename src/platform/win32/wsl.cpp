/*
 * Decides whether a program resolves to WSL's bash.exe or wsl.exe in the Windows system folder,
 * comparing both the name and the folder while ignoring case.
 */
#include "platform/wsl.h"

#include <windows.h>

#include "platform/process.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

bool same_text(std::wstring_view a, std::wstring_view b) {
    // An ordinal comparison that ignores case, so the result does not depend on the locale.
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

bool is_wsl_launcher(const std::string& program) {
    // A bare "bash.exe" is the first one on PATH, where the system folder
    // usually comes before Git's.
    const ProgramPath found = find_program(program);
    if (!found.path) return false;
    std::wstring path = wide_from_utf8(*found.path);
    // Forward slashes become backslashes, so that the last separator splits the folder from the
    // file name.
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    const auto slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return false;
    const std::wstring_view folder = std::wstring_view(path).substr(0, slash);
    const std::wstring_view name = std::wstring_view(path).substr(slash + 1);
    if (!same_text(name, L"bash.exe") && !same_text(name, L"wsl.exe")) return false;
    wchar_t system[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    // Only the system folder itself qualifies; a bash.exe of the same name in any other folder
    // does not.
    return same_text(folder, std::wstring_view(system, n));
}

}  // namespace orvane::platform
