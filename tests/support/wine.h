// Whether this Windows test runs under Wine, which stubs or answers
// differently a few calls (pseudo-console resizing, DWM thumbnails,
// symbolic links, the owners in the TCP table).
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvane::test {

inline bool under_wine() {
#ifdef _WIN32
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace orvane::test
