/*
 * Turns a Windows error code into the system's message as UTF-8, falling back to "error <code>"
 * when FormatMessageW has none.
 */
#include "platform/win32/error_text.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace orvane::platform {

std::string error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    // Only trailing breaks and blanks were cut, so "The system cannot find the file
    // specified.\r\n" keeps its period.
    if (text.empty()) return "error " + std::to_string(code);
    return utf8_from_wide(text);
}

}  // namespace orvane::platform
