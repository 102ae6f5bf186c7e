/*
 * Turns a path into its 8.3 short form when the system gives one.
 */
#include "platform/win32/short_path.h"

#include <windows.h>

namespace orvane::platform {

std::wstring short_path_or_full(const std::wstring& path) {
    constexpr DWORD kUnits = 1024;
    wchar_t buffer[kUnits];
    const DWORD n = ::GetShortPathNameW(path.c_str(), buffer, kUnits);
    // A return of kUnits or more is the size needed, not a result.
    if (n >= 1 && n < kUnits) return std::wstring(buffer, n);
    return path;
}

}  // namespace orvane::platform
