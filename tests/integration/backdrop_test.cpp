/*
 * Tests backdrop_frame_step, which is called once per frame, against FakeWindows, a scripted
 * BackdropWindows that counts placements, thumbnail updates, destroys and unregistrations and
 * keeps the last thumbnail rectangle. Step bundles the fake, the backdrop state, the failed flag
 * and the collected toasts, so each test calls run() for one frame and changes the fake between
 * calls. The cases cover steady frames, moves and restacking, minimising, a missing or lost
 * desktop, turning off, having no main window, the native implementation and platform support.
 */
#include <gtest/gtest.h>

#include <vector>

#include "integration/backdrop.h"

using namespace orvane;

namespace {
// A scripted window system: one main window (1), the desktop source, and a log
// of every change sent to it.
struct FakeWindows : BackdropWindows {
    bool desktop_present = true, create_ok = true, minimised = false, main_visible = true;
    // next_window grows with each successful create, so a recreated backdrop gets a new handle;
    // place_below sets below_main, and window_below reports it.
    WindowHandle desktop = 50, next_window = 100, below_main = 0;
    ScreenRect client{10, 20, 110, 220}, desk{0, 0, 1920, 1080};
    std::vector<WindowHandle> alive;
    int places = 0, thumb_updates = 0, destroyed = 0, unregistered = 0;
    bool backdrop_visible = false;

    // A failed create is reported as handle 0.
    WindowHandle create_window() override { return create_ok ? next_window++ : 0; }
    void destroy_window(WindowHandle) override { ++destroyed; }
    std::optional<WindowHandle> find_desktop_source() override {
        if (!desktop_present) return std::nullopt;
        return desktop;
    }
    ThumbnailHandle register_thumbnail(WindowHandle, WindowHandle) override { return 7; }
    void unregister_thumbnail(ThumbnailHandle) override { ++unregistered; }
    void update_thumbnail(ThumbnailHandle, ScreenRect d, ScreenRect) override {
        ++thumb_updates;
        last_thumb_dest = d;
    }
    // Only the current desktop handle, and only while it is present, counts as a window, so
    // switching desktop to 60 invalidates the old handle.
    bool is_window(WindowHandle w) override { return w && w == desktop && desktop_present; }
    bool is_minimised(WindowHandle) override { return minimised; }
    // Handle 1 is the main window; every other handle reports the backdrop's visibility.
    bool is_visible(WindowHandle w) override { return w == 1 ? main_visible : backdrop_visible; }
    void hide(WindowHandle) override { backdrop_visible = false; }
    ScreenRect client_rect_on_screen(WindowHandle) override { return client; }
    ScreenRect window_rect(WindowHandle) override { return desk; }
    WindowHandle window_below(WindowHandle) override { return below_main; }
    // After a placement, window_below reports the backdrop, so the next frame finds it already in
    // place.
    void place_below(WindowHandle w, WindowHandle, ScreenRect) override {
        ++places;
        below_main = w;
        backdrop_visible = true;
    }
    ScreenRect last_thumb_dest;
};

struct Step {
    FakeWindows ws;
    WallpaperBackdrop b;
    bool failed = false;
    std::vector<std::string> toasts;
    // By default the backdrop is on and the main window is 1; passing nullopt stands for having no
    // main window.
    void run(bool on = true, std::optional<WindowHandle> main = WindowHandle{1}) {
        backdrop_frame_step(ws, b, failed, on, main, [&](std::string t) { toasts.push_back(t); });
    }
};
}  // namespace

TEST(Backdrop, ShownBelowTheWindowAndSteadyFramesSendNothing) {
    Step s;
    // With the desktop at (-100, -50), the thumbnail source is the client rect shifted by 100 and
    // 50, {110, 70, 210, 270}, and its destination is the client's 100x200 size from the origin.
    s.ws.desk = {-100, -50, 1820, 1030};
    s.run();
    EXPECT_EQ(s.b.state, BackdropState::Shown);
    EXPECT_EQ(s.b.placement.dest, (ScreenRect{10, 20, 110, 220}));
    EXPECT_EQ(s.b.placement.source, (ScreenRect{110, 70, 210, 270}));
    EXPECT_EQ(s.ws.last_thumb_dest, (ScreenRect{0, 0, 100, 200}));
    s.run();
    s.run();
    EXPECT_EQ(s.ws.places, 1);
    EXPECT_EQ(s.ws.thumb_updates, 1);
    // moved, or another window slipped in between: placed again
    s.ws.client = {30, 20, 130, 220};
    // A moved client rect and a foreign window below the main window each force a new placement,
    // taking places from 1 to 3.
    s.run();
    s.ws.below_main = 999;
    s.run();
    EXPECT_EQ(s.ws.places, 3);
    EXPECT_EQ(s.ws.below_main, s.b.window);
    EXPECT_TRUE(s.toasts.empty());
}

TEST(Backdrop, MinimisedHidesAndRestoreShowsInTheFirstFrame) {
    Step s;
    s.run();
    s.ws.minimised = true;
    s.run();
    EXPECT_EQ(s.b.state, BackdropState::Hidden);
    EXPECT_FALSE(s.ws.backdrop_visible);
    s.ws.minimised = false;
    s.run();
    EXPECT_EQ(s.b.state, BackdropState::Shown);
    EXPECT_TRUE(s.ws.backdrop_visible);
}

TEST(Backdrop, NoDesktopFailsOnceWithToastUntilCleared) {
    Step s;
    s.ws.desktop_present = false;
    s.run();
    // The second frame adds no toast because failed is already set; the one destroy is the
    // backdrop window created before the desktop lookup failed.
    s.run();
    EXPECT_EQ(s.b.state, BackdropState::Absent);
    EXPECT_TRUE(s.failed);
    ASSERT_EQ(s.toasts.size(), 1u);
    EXPECT_EQ(s.toasts[0], "Live wallpaper unavailable: desktop window not found");
    EXPECT_EQ(s.ws.destroyed, 1);
    // Clearing failed lets the next frame try again.
    s.failed = false;  // the settings checkbox clears it
    s.ws.desktop_present = true;
    s.run();
    EXPECT_EQ(s.b.state, BackdropState::Shown);
}

TEST(Backdrop, LostDesktopHidesWithoutToastAndReattaches) {
    Step s;
    s.run();
    s.ws.desktop_present = false;
    // A desktop lost after showing only hides the backdrop, with no toast and failed left false.
    s.run();
    EXPECT_EQ(s.b.state, BackdropState::Hidden);
    EXPECT_FALSE(s.failed);
    s.ws.desktop_present = true;
    s.ws.desktop = 60;
    s.run();
    EXPECT_EQ(s.b.state, BackdropState::Shown);
    EXPECT_EQ(s.b.desktop_window, 60u);
    EXPECT_TRUE(s.toasts.empty());
}

TEST(Backdrop, OffDestroysOnRecreatesAndNoHandleDoesNothing) {
    Step s;
    s.run();
    const WindowHandle first = s.b.window;
    s.run(false);
    EXPECT_EQ(s.b.state, BackdropState::Absent);
    EXPECT_EQ(s.ws.destroyed, 1);
    EXPECT_EQ(s.ws.unregistered, 1);
    // The new handle differs from the first because next_window moved on from 100 to 101.
    s.run();
    EXPECT_NE(s.b.window, first);
    destroy_backdrop(s.ws, s.b);
    EXPECT_EQ(s.ws.destroyed, 2);

    Step none;
    none.run(true, std::nullopt);
    EXPECT_EQ(none.b.state, BackdropState::Absent);
    // With no main window nothing is created, so next_window stays at 100.
    EXPECT_EQ(none.ws.next_window, 100u);
}

TEST(Backdrop, NativeWindowsHereCannotAttach) {
    auto ws = native_backdrop_windows();
    WallpaperBackdrop b;
    bool failed = false;
    int toasts = 0;
    backdrop_frame_step(*ws, b, failed, true, WindowHandle{1}, [&](std::string) { ++toasts; });
    EXPECT_TRUE(failed);
    EXPECT_EQ(toasts, 1);
    EXPECT_EQ(b.state, BackdropState::Absent);
    EXPECT_FALSE(native_main_window());
}

// Only Windows has the backdrop: the settings offer it there alone.
TEST(Backdrop, OnlyWindowsOffersTheLiveWallpaper) {
#ifdef _WIN32
    EXPECT_TRUE(live_wallpaper_supported());
#else
    EXPECT_FALSE(live_wallpaper_supported());
#endif
}
