/*
 * Reports a startup failure twice: as one line on standard error when that handle exists, then as
 * an error message box brought to the foreground.
 */
#include "platform/startup_error.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace orvane::platform {

void report_startup_error(const std::string& text) {
    // Standard error too, for a caller that redirected it.
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE) {
        const std::string line = text + "\n";
        DWORD written = 0;
        ::WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    // The box waits for the user's OK, so this call blocks until it is dismissed.
    const std::wstring message = wide_from_utf8("Orvane could not start.\n\n" + text);
    ::MessageBoxW(nullptr, message.c_str(), L"Orvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace orvane::platform
