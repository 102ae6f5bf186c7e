// The window-system operations the live-wallpaper backdrop needs: a window of
// its own kept directly below the main window, showing a live thumbnail of
// the desktop's wallpaper window cut to the area behind the main window.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

namespace orvane {

using WindowHandle = std::uintptr_t;     // 0: none
using ThumbnailHandle = std::uintptr_t;  // 0: none

struct ScreenRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

class BackdropWindows {
public:
    virtual ~BackdropWindows() = default;
    // Registers the backdrop's window class and creates the borderless,
    // non-activating, click-through backdrop window; 0 on failure.
    virtual WindowHandle create_window() = 0;
    virtual void destroy_window(WindowHandle w) = 0;
    // The desktop's wallpaper window (after asking the desktop to split off
    // its wallpaper worker); absent when there is no desktop window.
    virtual std::optional<WindowHandle> find_desktop_source() = 0;
    // A thumbnail of `source` shown in `dest`; 0 on failure.
    virtual ThumbnailHandle register_thumbnail(WindowHandle dest, WindowHandle source) = 0;
    virtual void unregister_thumbnail(ThumbnailHandle t) = 0;
    virtual void update_thumbnail(ThumbnailHandle t, ScreenRect dest, ScreenRect source) = 0;
    virtual bool is_window(WindowHandle w) = 0;  // false for 0
    virtual bool is_minimised(WindowHandle w) = 0;
    virtual bool is_visible(WindowHandle w) = 0;
    virtual void hide(WindowHandle w) = 0;
    // The client area of `w` in screen coordinates.
    virtual ScreenRect client_rect_on_screen(WindowHandle w) = 0;
    virtual ScreenRect window_rect(WindowHandle w) = 0;
    // The window directly below `w` in the stacking order; 0 when none.
    virtual WindowHandle window_below(WindowHandle w) = 0;
    // Shows `w` without activating it, directly below `above`, at the rectangle.
    virtual void place_below(WindowHandle w, WindowHandle above, ScreenRect r) = 0;
};

// This system's implementation.
std::shared_ptr<BackdropWindows> native_backdrop_windows();

// Whether this system has the live-wallpaper backdrop at all; without it
// the settings do not offer it.
bool live_wallpaper_supported();

// The main window's handle as the backdrop code knows it; absent when the
// window system gives none.
std::optional<WindowHandle> native_main_window();

}  // namespace orvane
