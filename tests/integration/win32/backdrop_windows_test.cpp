#include "support/wine.h"
#include "integration/backdrop_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "integration/backdrop.h"

using namespace orvane;

namespace {

// WindowHandle carries an HWND as an integer, so these casts convert between the two in both
// directions.
HWND hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
WindowHandle handle(HWND w) { return reinterpret_cast<WindowHandle>(w); }

// Stand-ins for the shell's desktop windows, made by the test: top-level
// windows of the classes the search looks for, destroyed at the end.
struct DesktopStandIns {
    // Holds windows in creation order; the destructor walks the list backwards so that children go
    // before their parents.
    std::vector<HWND> made;
    DesktopStandIns() {
        // Registers each class once per object; a second registration of an existing class fails,
        // and its result is ignored.
        for (const wchar_t* name : {L"Progman", L"WorkerW", L"SHELLDLL_DefView", L"orvane-test-top"}) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = name;
            RegisterClassW(&wc);
        }
    }
    ~DesktopStandIns() {
        for (auto it = made.rbegin(); it != made.rend(); ++it) DestroyWindow(*it);
    }
    HWND make(const wchar_t* cls, HWND parent = nullptr) {
        // A window with a parent becomes a child, otherwise a popup; none are made visible.
        HWND w = CreateWindowExW(0, cls, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        made.push_back(w);
        return w;
    }
};

// Whether a desktop of the real shell is around; the stand-ins would then
// compete with it.
bool real_desktop_present() { return FindWindowW(L"Progman", nullptr) != nullptr; }

}  // namespace

TEST(BackdropWindow, TakesNoFocusHasNoTaskbarButtonAndLetsClicksThrough) {
    auto ws = native_backdrop_windows();
    const WindowHandle w = ws->create_window();
    ASSERT_NE(w, 0u);
    // Every bit of the mask must be set in the extended style, not just some of them.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd(w), GWL_EXSTYLE)) & 0x080000A0u, 0x080000A0u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd(w), GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
    wchar_t cls[64] = {};
    GetClassNameW(hwnd(w), cls, 64);
    EXPECT_STREQ(cls, L"orvane-wallpaper-backdrop");
    // A second backdrop registers the class again harmlessly.
    const WindowHandle again = ws->create_window();
    EXPECT_NE(again, 0u);
    ws->destroy_window(again);
    ws->destroy_window(w);
    // After destroy_window the handle must no longer name a window.
    EXPECT_FALSE(ws->is_window(w));
}

TEST(DesktopSource, ProgmanWithAWorkerChildIsTheSource) {
    if (real_desktop_present()) GTEST_SKIP() << "a real desktop shell runs here";
    DesktopStandIns d;
    HWND progman = d.make(L"Progman");
    d.make(L"WorkerW", progman);
    // A Progman that has a WorkerW child is itself the source.
    EXPECT_EQ(native_backdrop_windows()->find_desktop_source(), handle(progman));
}

TEST(DesktopSource, TheWorkerAfterTheIconViewsHostOtherwiseProgman) {
    if (real_desktop_present()) GTEST_SKIP() << "a real desktop shell runs here";
    DesktopStandIns d;
    HWND progman = d.make(L"Progman");
    // With no WorkerW at all, the search falls back to Progman.
    EXPECT_EQ(native_backdrop_windows()->find_desktop_source(), handle(progman)) << "no worker at all";
    if (orvane::test::under_wine()) GTEST_SKIP() << "Wine's FindWindowExW finds no window after a given top-level window";
    HWND host = d.make(L"orvane-test-top");
    d.make(L"SHELLDLL_DefView", host);
    HWND worker = d.make(L"WorkerW");
    // The worker follows the window hosting SHELLDLL_DefView in z-order, which is the window the
    // search must return.
    SetWindowPos(worker, host, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // directly below the host
    EXPECT_EQ(native_backdrop_windows()->find_desktop_source(), handle(worker));
}

TEST(DesktopSource, NoProgmanNoSourceAndTheFirstCreationFailsWithTheToast) {
    if (real_desktop_present()) GTEST_SKIP() << "a real desktop shell runs here";
    auto ws = native_backdrop_windows();
    EXPECT_FALSE(ws->find_desktop_source());
    WallpaperBackdrop b;
    bool failed = false;
    std::vector<std::string> toasts;
    // With no source, the first step must leave the backdrop Absent, set the failure flag and send
    // exactly one toast; WindowHandle{1} stands for a main window.
    backdrop_frame_step(*ws, b, failed, true, WindowHandle{1}, [&](std::string t) { toasts.push_back(t); });
    EXPECT_EQ(b.state, BackdropState::Absent);
    EXPECT_TRUE(failed);
    EXPECT_EQ(toasts, std::vector<std::string>{kBackdropFailedToast});
}

TEST(Backdrop, ShowsTheDesktopThumbnailDirectlyBelowTheMainWindow) {
    if (real_desktop_present()) GTEST_SKIP() << "a real desktop shell runs here";
    DesktopStandIns d;
    d.make(L"Progman");
    auto ws = native_backdrop_windows();
    WallpaperBackdrop b;
    b.window = ws->create_window();
    ASSERT_NE(b.window, 0u);
    // The backdrop window is destroyed before skipping or failing, so no window outlives the test.
    if (!attach_desktop_thumbnail(*ws, b)) {
        ws->destroy_window(b.window);
        if (orvane::test::under_wine()) GTEST_SKIP() << "Wine stubs DWM thumbnails (DwmRegisterThumbnail fails)";
        FAIL() << "no thumbnail of the desktop stand-in";
    }
    HWND main = CreateWindowExW(0, L"orvane-test-top", L"", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    update_backdrop(*ws, b, handle(main));
    EXPECT_EQ(b.state, BackdropState::Shown);
    // window_below gives the window next below the main window in z-order, which must be the
    // backdrop.
    EXPECT_EQ(ws->window_below(handle(main)), b.window);
    EXPECT_TRUE(ws->is_visible(b.window));
    destroy_backdrop(*ws, b);
    DestroyWindow(main);
}
