/*
 * Checks place_ime_window on a real top-level window that is never shown. After the call, the
 * window's input context must report a forced composition position and a candidate position at the
 * given client point. Under Wine without a display there is no input context, so the test skips. A
 * null window is passed last, and the call must simply return.
 */
#include "platform/ime_position.h"

#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

// The composition and the candidate list are placed at the point given, in
// the window's client pixels.
TEST(ImePosition, CompositionAndCandidatesGoToTheCursor) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"orvane-ime-test";
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"ime", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd);
    orvane::platform::place_ime_window(hwnd, 123, 45);
    HIMC himc = ::ImmGetContext(hwnd);
    // wine_get_version is exported only by Wine's ntdll, so finding it marks a run under Wine.
    if (!himc && ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
        ::DestroyWindow(hwnd);
        GTEST_SKIP() << "Wine without a display gives windows no input context";
    }
    ASSERT_TRUE(himc);
    COMPOSITIONFORM composition{};
    ASSERT_TRUE(::ImmGetCompositionWindow(himc, &composition));
    // CFS_FORCE_POSITION puts the composition at this exact point even where the input method
    // would choose its own place.
    EXPECT_EQ(composition.dwStyle, static_cast<DWORD>(CFS_FORCE_POSITION));
    EXPECT_EQ(composition.ptCurrentPos.x, 123);
    EXPECT_EQ(composition.ptCurrentPos.y, 45);
    CANDIDATEFORM candidate{};
    ASSERT_TRUE(::ImmGetCandidateWindow(himc, 0, &candidate));
    EXPECT_EQ(candidate.dwStyle, static_cast<DWORD>(CFS_CANDIDATEPOS));
    EXPECT_EQ(candidate.ptCurrentPos.x, 123);
    EXPECT_EQ(candidate.ptCurrentPos.y, 45);
    ::ImmReleaseContext(hwnd, himc);
    orvane::platform::place_ime_window(nullptr, 1, 1);  // no window: nothing
    ::DestroyWindow(hwnd);
}
