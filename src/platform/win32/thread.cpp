#include "platform/thread.h"

#include <windows.h>

#include <string>
#include <thread>

// kernel32 exports it since Windows 10 1607; the mingw-w64 headers of this
// toolchain do not declare it.
extern "C" __declspec(dllimport) HRESULT WINAPI SetThreadDescription(HANDLE thread, PCWSTR description);

namespace orvane::platform {

void start_named_thread(const char* name, std::function<void()> body) {
    // The thread names itself: with the POSIX threading of mingw the native
    // handle of std::thread is not a Windows thread handle.
    std::wstring wide(name, name + std::char_traits<char>::length(name));
    std::thread([wide = std::move(wide), body = std::move(body)] {
        ::SetThreadDescription(::GetCurrentThread(), wide.c_str());
        body();
    }).detach();
}

}  // namespace orvane::platform
