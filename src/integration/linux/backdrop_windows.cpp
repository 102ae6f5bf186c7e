// X11 and Wayland have no counterpart of a compositor thumbnail of the desktop
// window that could be placed under another window, so the backdrop cannot be
// attached here: the window is a token and the desktop source is never found,
// which makes the first creation fail the way a missing desktop window does.
#include "integration/backdrop_windows.h"

namespace orvane {

namespace {

class UnsupportedBackdropWindows final : public BackdropWindows {
public:
    WindowHandle create_window() override { return 1; }
    void destroy_window(WindowHandle) override {}
    std::optional<WindowHandle> find_desktop_source() override { return std::nullopt; }
    ThumbnailHandle register_thumbnail(WindowHandle, WindowHandle) override { return 0; }
    void unregister_thumbnail(ThumbnailHandle) override {}
    void update_thumbnail(ThumbnailHandle, ScreenRect, ScreenRect) override {}
    bool is_window(WindowHandle) override { return false; }
    bool is_minimised(WindowHandle) override { return false; }
    bool is_visible(WindowHandle) override { return false; }
    void hide(WindowHandle) override {}
    ScreenRect client_rect_on_screen(WindowHandle) override { return {}; }
    ScreenRect window_rect(WindowHandle) override { return {}; }
    WindowHandle window_below(WindowHandle) override { return 0; }
    void place_below(WindowHandle, WindowHandle, ScreenRect) override {}
};

}  // namespace

std::shared_ptr<BackdropWindows> native_backdrop_windows() {
    return std::make_shared<UnsupportedBackdropWindows>();
}

// A compositor shows the desktop through the translucent window itself.
bool live_wallpaper_supported() { return false; }

// The GUI toolkit gives no native handle of the kind the backdrop is built on
// here, so the frame step does nothing.
std::optional<WindowHandle> native_main_window() { return std::nullopt; }

}  // namespace orvane
