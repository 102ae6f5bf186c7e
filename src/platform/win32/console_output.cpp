#include "platform/console_output.h"

#include <windows.h>

namespace orvane::platform {

// Standard output when the parent handed one over (a pipe or a file);
// otherwise the console of the parent, if it has one.
void write_to_parent_console(std::string_view text) {
    ::AttachConsole(ATTACH_PARENT_PROCESS);
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    bool opened = false;
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        out = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
        if (out == INVALID_HANDLE_VALUE) return;
        opened = true;
    }
    DWORD written = 0;
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (opened) ::CloseHandle(out);
}

}  // namespace orvane::platform
