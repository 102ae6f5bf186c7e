#include "platform/startup_error.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/win32/wide_text.h"

using namespace std::chrono_literals;

namespace {

// The message box this process shows with the given title.
HWND find_message_box(const wchar_t* title) {
    struct Search {
        const wchar_t* title;
        HWND found = nullptr;
    } search{title};
    ::EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            wchar_t text[64] = {};
            ::GetWindowTextW(w, text, 64);
            if (pid == ::GetCurrentProcessId() && std::wstring(text) == s->title) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

// A GUI program's standard error goes nowhere: the reason is shown in a
// message box, which holds the program until it is closed.
TEST(StartupError, TheReasonIsShownInAMessageBox) {
    auto shown = std::async(std::launch::async, [] {
        orvane::platform::report_startup_error("No window with OpenGL 3.3 could be opened: WGL: no driver");
    });
    HWND box = nullptr;
    for (auto end = std::chrono::steady_clock::now() + 30s; !box && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(50ms);
        box = find_message_box(L"Orvane");
    }
    ASSERT_TRUE(box) << "no message box appeared";
    EXPECT_EQ(shown.wait_for(0s), std::future_status::timeout) << "the report returned before the box was closed";
    // The text sits in the box's static control, as every message box has it.
    wchar_t text[512] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 512);
    EXPECT_NE(orvane::platform::utf8_from_wide(text).find("OpenGL 3.3 could be opened: WGL: no driver"),
              std::string::npos)
        << orvane::platform::utf8_from_wide(text);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(shown.wait_for(30s), std::future_status::ready);
}
