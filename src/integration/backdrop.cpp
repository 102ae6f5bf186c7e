/*
 * Runs the backdrop's life cycle through the BackdropWindows interface: create, attach a desktop
 * thumbnail, place and clip it each frame, hide and destroy. The WallpaperBackdrop record holds
 * the handles, the state and the last placement, so repeated frames can skip calls whose result
 * would not change. backdrop_frame_step is the entry point and calls the other functions in order.
 * The caller's failed flag keeps a failed creation from being retried every frame.
 */
#include "integration/backdrop.h"

namespace orvane {

bool attach_desktop_thumbnail(BackdropWindows& ws, WallpaperBackdrop& b) {
    // Any earlier thumbnail is released before the lookup, so re-attaching never leaks a
    // registration.
    if (b.thumbnail) {
        ws.unregister_thumbnail(b.thumbnail);
        b.thumbnail = 0;
    }
    auto source = ws.find_desktop_source();
    // The state drops to Hidden even on success, which forces the next update to place and draw
    // again. When registration fails, desktop_window stays set while thumbnail is 0.
    b.state = BackdropState::Hidden;
    if (!source) {
        b.desktop_window = 0;
        return false;
    }
    b.desktop_window = *source;
    ThumbnailHandle t = ws.register_thumbnail(b.window, *source);
    if (!t) return false;
    b.thumbnail = t;
    return true;
}

void destroy_backdrop(BackdropWindows& ws, WallpaperBackdrop& b) {
    if (b.state == BackdropState::Absent) return;
    if (b.thumbnail) ws.unregister_thumbnail(b.thumbnail);
    ws.destroy_window(b.window);
    b = WallpaperBackdrop{};
}

bool create_backdrop(BackdropWindows& ws, WallpaperBackdrop& b, bool& failed,
                     const std::function<void(std::string)>& show_toast) {
    // The work happens on a local copy, so the caller's record is not changed until attaching
    // succeeds.
    WallpaperBackdrop fresh;
    fresh.window = ws.create_window();
    if (fresh.window) {
        fresh.state = BackdropState::Hidden;
        if (attach_desktop_thumbnail(ws, fresh)) {
            b = fresh;
            return true;
        }
        if (fresh.thumbnail) ws.unregister_thumbnail(fresh.thumbnail);
        ws.destroy_window(fresh.window);
    }
    // On failure the record goes back to Absent. The failed flag is never cleared in this code, so
    // the frame step does not try again after the toast.
    b = WallpaperBackdrop{};
    failed = true;
    show_toast(kBackdropFailedToast);
    return false;
}

namespace {
void hide_backdrop(BackdropWindows& ws, WallpaperBackdrop& b) {
    if (ws.is_visible(b.window)) ws.hide(b.window);
    b.state = BackdropState::Hidden;
}
}  // namespace

void update_backdrop(BackdropWindows& ws, WallpaperBackdrop& b, WindowHandle main) {
    if (ws.is_minimised(main) || !ws.is_visible(main)) {
        hide_backdrop(ws, b);
        return;
    }
    // When the desktop window has gone, the thumbnail is attached again. If that fails, the
    // backdrop is hidden for this frame.
    if (!ws.is_window(b.desktop_window) && !attach_desktop_thumbnail(ws, b)) {
        hide_backdrop(ws, b);
        return;
    }
    const ScreenRect dest = ws.client_rect_on_screen(main);
    const ScreenRect desk = ws.window_rect(b.desktop_window);
    // The main window's client rectangle is translated into the desktop window's coordinates.
    // Example: with the desktop at {-1920,0,…} and dest {100,50,900,650}, the source is
    // {2020,50,2820,650}.
    const ScreenRect source{dest.left - desk.left, dest.top - desk.top, dest.right - desk.left,
                            dest.bottom - desk.top};
    const BackdropPlacement next{dest, source};
    // No calls are made when the backdrop is already shown directly below main, with the same
    // rectangles, and is still visible.
    if (b.state == BackdropState::Shown && ws.window_below(main) == b.window && b.placement == next &&
        ws.is_visible(b.window))
        return;
    ws.place_below(b.window, main, dest);
    const std::int32_t w = dest.right - dest.left, h = dest.bottom - dest.top;
    // The thumbnail fills the backdrop window from its own origin, for example {0,0,800,600}.
    ws.update_thumbnail(b.thumbnail, ScreenRect{0, 0, w, h}, source);
    b.state = BackdropState::Shown;
    b.placement = next;
}

void backdrop_frame_step(BackdropWindows& ws, WallpaperBackdrop& b, bool& failed, bool live_wallpaper,
                         std::optional<WindowHandle> main,
                         const std::function<void(std::string)>& show_toast) {
    if (!live_wallpaper) {
        destroy_backdrop(ws, b);
        return;
    }
    // Without a main window handle, the backdrop is left as it is.
    if (!main) return;
    if (b.state == BackdropState::Absent && !failed) create_backdrop(ws, b, failed, show_toast);
    if (b.state != BackdropState::Absent) update_backdrop(ws, b, *main);
}

}  // namespace orvane
