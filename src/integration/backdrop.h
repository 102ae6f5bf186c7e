// The live-wallpaper backdrop's state and its per-frame step.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "integration/backdrop_windows.h"

namespace orvane {

enum class BackdropState : std::int32_t { Hidden = 0, Shown = 1, Absent = 2 };

// The rectangles last given to the window (dest, screen coordinates) and to
// the thumbnail (source, relative to the desktop window).
struct BackdropPlacement {
    ScreenRect dest;
    ScreenRect source;
    bool operator==(const BackdropPlacement&) const = default;
};

struct WallpaperBackdrop {
    WindowHandle window = 0;
    WindowHandle desktop_window = 0;
    ThumbnailHandle thumbnail = 0;
    BackdropState state = BackdropState::Absent;
    BackdropPlacement placement;
};

inline constexpr const char* kBackdropFailedToast = "Live wallpaper unavailable: desktop window not found";

// Finds the desktop source and registers a thumbnail of it into the window.
bool attach_desktop_thumbnail(BackdropWindows& ws, WallpaperBackdrop& b);

// Creates the window and attaches it; on failure releases what was made, sets
// `failed` and shows the toast. Returns whether the backdrop now exists.
bool create_backdrop(BackdropWindows& ws, WallpaperBackdrop& b, bool& failed,
                     const std::function<void(std::string)>& show_toast);

// Keeps the backdrop directly below `main`, cut to its client area; sends the
// system only what changed.
void update_backdrop(BackdropWindows& ws, WallpaperBackdrop& b, WindowHandle main);

// Unregisters the thumbnail and destroys the window unless Absent.
void destroy_backdrop(BackdropWindows& ws, WallpaperBackdrop& b);

// The frame's first step: off destroys; on (with a main window) creates when
// Absent and not failed, then updates.
void backdrop_frame_step(BackdropWindows& ws, WallpaperBackdrop& b, bool& failed, bool live_wallpaper,
                         std::optional<WindowHandle> main,
                         const std::function<void(std::string)>& show_toast);

}  // namespace orvane
