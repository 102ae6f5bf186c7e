// The backdrop is a window of its own, kept directly below the main window,
// in which the Desktop Window Manager shows a live thumbnail of the desktop's
// wallpaper window.
#include "integration/backdrop_windows.h"

#include <windows.h>
#include <dwmapi.h>

#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace orvane {

namespace {

HWND hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
WindowHandle handle(HWND w) { return reinterpret_cast<WindowHandle>(w); }

constexpr const wchar_t* kClassName = L"orvane-wallpaper-backdrop";
// Asks Progman to split off the worker window that draws the wallpaper.
constexpr UINT kSpawnWorker = 0x052C;

// For each top-level window: the one hosting the desktop's icon view is
// followed in the stacking order by the WorkerW that draws the wallpaper.
BOOL CALLBACK find_desktop_worker(HWND top, LPARAM found) {
    if (!::FindWindowExW(top, nullptr, L"SHELLDLL_DefView", nullptr)) return TRUE;
    HWND worker = ::FindWindowExW(nullptr, top, L"WorkerW", nullptr);
    if (!worker) return TRUE;
    *reinterpret_cast<HWND*>(found) = worker;
    return FALSE;
}

RECT rect(ScreenRect r) { return RECT{r.left, r.top, r.right, r.bottom}; }

class Win32BackdropWindows final : public BackdropWindows {
public:
    WindowHandle create_window() override {
        HINSTANCE module = ::GetModuleHandleW(nullptr);
        WNDCLASSW wc{};
        wc.style = 0;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = module;
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kClassName;
        ::RegisterClassW(&wc);  // fails harmlessly once the class exists
        // No focus when shown, no taskbar button, clicks pass through.
        return handle(::CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, kClassName, L"",
                                        WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, module, nullptr));
    }

    void destroy_window(WindowHandle w) override {
        if (w) ::DestroyWindow(hwnd(w));
    }

    std::optional<WindowHandle> find_desktop_source() override {
        HWND progman = ::FindWindowW(L"Progman", nullptr);
        if (!progman) return std::nullopt;
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(progman, kSpawnWorker, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
        if (::FindWindowExW(progman, nullptr, L"WorkerW", nullptr)) return handle(progman);
        HWND worker = nullptr;
        ::EnumWindows(find_desktop_worker, reinterpret_cast<LPARAM>(&worker));
        return handle(worker ? worker : progman);
    }

    ThumbnailHandle register_thumbnail(WindowHandle dest, WindowHandle source) override {
        HTHUMBNAIL t = nullptr;
        if (FAILED(::DwmRegisterThumbnail(hwnd(dest), hwnd(source), &t))) return 0;
        return reinterpret_cast<ThumbnailHandle>(t);
    }

    void unregister_thumbnail(ThumbnailHandle t) override {
        if (t) ::DwmUnregisterThumbnail(reinterpret_cast<HTHUMBNAIL>(t));
    }

    void update_thumbnail(ThumbnailHandle t, ScreenRect dest, ScreenRect source) override {
        DWM_THUMBNAIL_PROPERTIES p{};
        p.dwFlags = DWM_TNP_RECTDESTINATION | DWM_TNP_RECTSOURCE | DWM_TNP_OPACITY | DWM_TNP_VISIBLE |
                    DWM_TNP_SOURCECLIENTAREAONLY;
        p.rcDestination = rect(dest);
        p.rcSource = rect(source);
        p.opacity = 255;
        p.fVisible = TRUE;
        p.fSourceClientAreaOnly = FALSE;
        ::DwmUpdateThumbnailProperties(reinterpret_cast<HTHUMBNAIL>(t), &p);
    }

    bool is_window(WindowHandle w) override { return w && ::IsWindow(hwnd(w)); }
    bool is_minimised(WindowHandle w) override { return ::IsIconic(hwnd(w)); }
    bool is_visible(WindowHandle w) override { return ::IsWindowVisible(hwnd(w)); }
    void hide(WindowHandle w) override { ::ShowWindow(hwnd(w), SW_HIDE); }

    ScreenRect client_rect_on_screen(WindowHandle w) override {
        RECT client{};
        ::GetClientRect(hwnd(w), &client);
        POINT origin{0, 0};
        ::ClientToScreen(hwnd(w), &origin);
        return {origin.x, origin.y, origin.x + (client.right - client.left), origin.y + (client.bottom - client.top)};
    }

    ScreenRect window_rect(WindowHandle w) override {
        RECT r{};
        ::GetWindowRect(hwnd(w), &r);
        return {r.left, r.top, r.right, r.bottom};
    }

    WindowHandle window_below(WindowHandle w) override { return handle(::GetWindow(hwnd(w), GW_HWNDNEXT)); }

    void place_below(WindowHandle w, WindowHandle above, ScreenRect r) override {
        ::SetWindowPos(hwnd(w), hwnd(above), r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
};

}  // namespace

std::shared_ptr<BackdropWindows> native_backdrop_windows() { return std::make_shared<Win32BackdropWindows>(); }

bool live_wallpaper_supported() { return true; }

// The toolkit's window whose context is current on the GUI thread.
std::optional<WindowHandle> native_main_window() {
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window) return std::nullopt;
    HWND main = glfwGetWin32Window(window);
    if (!main) return std::nullopt;
    return handle(main);
}

}  // namespace orvane
