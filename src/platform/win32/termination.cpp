#include "platform/termination.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace orvane::platform {

namespace {

std::atomic<bool> g_requested{false};
std::function<void()> g_wake;
std::function<void()> g_end_now;
WNDPROC g_toolkit_proc = nullptr;
std::mutex g_lock;
std::condition_variable g_handled_cv;
bool g_handled = false;

// Windows ends the process when this returns (after at most 5 s for a
// console's close): wait until the program has saved and ended its tabs.
BOOL WINAPI on_console_event(DWORD) {
    g_requested = true;
    if (g_wake) g_wake();
    std::unique_lock g(g_lock);
    g_handled_cv.wait_for(g, std::chrono::milliseconds(4500), [] { return g_handled; });
    return TRUE;
}

// The session's end reaches the window on the GUI thread, which then has no
// later chance to run: the program ends here, before the message returns.
LRESULT CALLBACK on_window_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_QUERYENDSESSION) {
        g_requested = true;
        return TRUE;
    }
    if (msg == WM_ENDSESSION && wp) {
        g_requested = true;
        if (auto end = std::exchange(g_end_now, nullptr)) end();
        return 0;
    }
    return ::CallWindowProcW(g_toolkit_proc, hwnd, msg, wp, lp);
}

}  // namespace

void watch_termination_requests(std::function<void()> wake, void* native_window, std::function<void()> end_now) {
    g_wake = std::move(wake);
    g_end_now = std::move(end_now);
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
    if (native_window && !g_toolkit_proc) {
        HWND hwnd = static_cast<HWND>(native_window);
        g_toolkit_proc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(on_window_message)));
    }
}

bool termination_requested() { return g_requested; }

void termination_handled() {
    {
        std::lock_guard g(g_lock);
        g_handled = true;
    }
    g_handled_cv.notify_all();
}

}  // namespace orvane::platform
