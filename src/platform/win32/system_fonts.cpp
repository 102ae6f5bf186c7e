#include "platform/system_fonts.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace orvane::platform {

// The toolkit keeps its own default faces here; Segoe UI Symbol, in the
// Fonts folder of wherever Windows is installed (the shared folder, also
// under Remote Desktop), is the symbol face.
SystemFonts find_system_fonts() {
    SystemFonts s;
    wchar_t folder[MAX_PATH];
    const UINT n = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (n > 0 && n < MAX_PATH) s.symbols = utf8_from_wide(std::wstring(folder, n) + L"\\Fonts\\seguisym.ttf");
    return s;
}

// Windows offers no search of its fonts by code point that would name a file.
std::optional<FontFile> find_fallback_font(char32_t) { return std::nullopt; }

}  // namespace orvane::platform
