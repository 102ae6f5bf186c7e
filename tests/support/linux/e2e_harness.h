// End-to-end harness: a private Xvfb display, the real program started on it
// with temporary HOME and XDG folders, and the means to look at it and drive
// it as a person would: find its window, take screenshots, read pixels, type,
// press keys, click, and close it through the window manager's close message.
//
//   auto x = e2e::XServer::start();          // GTEST_SKIP when Xvfb is missing
//   e2e::AppRun app(*x);
//   ASSERT_TRUE(app.start());
//   ASSERT_TRUE(app.wait_for_window());
//   auto shot = app.screenshot();
//   app.close_window();
//   EXPECT_EQ(app.wait_exit(), 0);
//   EXPECT_FALSE(app.any_process_left());
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace orvane::e2e {

using namespace std::chrono_literals;

// Whether the Xvfb server program is installed.
bool xvfb_installed();

// Skips the current test when Xvfb is not installed; a test that has Xvfb
// but cannot start it fails instead.
#define ORVANE_E2E_REQUIRE_XVFB()                                           \
    do {                                                                    \
        if (!::orvane::e2e::xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed"; \
    } while (0)

// An Xvfb server on a free display number; stopped on destruction.
class XServer {
public:
    struct Options {
        int width = 1600, height = 1000;
        bool compositor = false;  // run xcompmgr so that transparent windows blend
        // Keep what clients set on the server (X resources set with xrdb)
        // when the last of them disconnects, instead of resetting it.
        bool keep_resources = false;
    };
    // Absent when it could not be started (the reason goes to `why`).
    static std::unique_ptr<XServer> start(const Options& opts, std::string* why = nullptr);
    static std::unique_ptr<XServer> start(std::string* why = nullptr) { return start(Options{}, why); }
    ~XServer();

    const std::string& display() const { return display_; }  // ":N"

private:
    XServer() = default;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t compositor_ = -1;
};

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom
    bool valid() const { return width > 0 && height > 0; }
    Pixel at(int x, int y) const;
    // How many pixels in the rectangle are within `tolerance` of `colour`
    // on every channel.
    int count_near(Pixel colour, int tolerance, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const;
    // Those pixels' number and bounding box (x1, y1 inclusive; -1 when none).
    struct Box {
        int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    };
    Box box_near(Pixel colour, int tolerance, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const;
    bool save_png(const std::filesystem::path& file) const;
};

// One run of the real program on an XServer.
class AppRun {
public:
    struct Options {
        std::vector<std::string> args;  // after the program name
        std::vector<std::pair<std::string, std::string>> env;  // added to or replacing the defaults
        std::string binary;  // empty: the program built with the tests
        bool count_frames = true;  // the program reports each painted frame on stderr
    };
    explicit AppRun(XServer& x) : AppRun(x, Options{}) {}
    AppRun(XServer& x, Options opts);
    ~AppRun();  // kills whatever of this run is still alive

    // The run's temporary folders: HOME, and XDG_CONFIG_HOME / XDG_DATA_HOME
    // below it (.config, .local/share).
    const std::filesystem::path& home() const { return home_.path(); }
    std::filesystem::path config_home() const { return home() / ".config"; }
    std::filesystem::path data_home() const { return home() / ".local/share"; }

    bool start();
    pid_t pid() const { return pid_; }

    // Waits for a visible window of this process whose name contains `name`.
    std::optional<unsigned long> wait_for_window(const std::string& name = "Orvane",
                                                 std::chrono::milliseconds timeout = 20s);
    std::optional<unsigned long> window() const { return window_; }
    std::string window_name() const;

    Screenshot screenshot() const;
    // Waits until `check` holds for a fresh screenshot; the last one is kept in `last`.
    template <class F>
    bool wait_for_screen(F check, std::chrono::milliseconds timeout = 10s, Screenshot* last = nullptr) const {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (true) {
            Screenshot s = screenshot();
            bool ok = s.valid() && check(s);
            if (last) *last = std::move(s);
            if (ok) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            sleep_for(100ms);
        }
    }

    bool focus() const;
    bool type(const std::string& text) const;    // xdotool type
    bool key(const std::string& chord) const;    // xdotool key, e.g. "ctrl+shift+t"
    // The chords a few milliseconds apart, each pressed and released at once,
    // faster than frames (as a remote desktop or a loaded machine delivers
    // keys). GLFW drops a second press of a key that carries the same X time
    // stamp, so the chords are not sent within one millisecond.
    bool key_burst(const std::vector<std::string>& chords) const;
    bool click(int x, int y, int button = 1) const;  // window coordinates
    bool move_mouse(int x, int y) const;
    // Resizes the window as a window manager would, waiting for the new size.
    bool resize(int width, int height) const;

    // Sends WM_DELETE_WINDOW, as a window manager does when the user closes it.
    bool close_window() const;
    // The exit code, or absent when the program did not end in time (or died by a signal).
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = 20s);
    bool exited() const { return exited_; }
    // Whether any process started by this run (the program or its children) is alive.
    bool any_process_left() const;
    // The command lines of those processes, for a failure's message.
    std::string processes_left() const;

    // What the program wrote to standard error so far.
    std::string stderr_text() const;
    // Frames painted so far (needs count_frames).
    long frames_painted() const;
    // Waits until no frame has been painted for `quiet`; false when frames
    // keep coming until `timeout`.
    bool wait_until_quiet(std::chrono::milliseconds quiet = 1s, std::chrono::milliseconds timeout = 30s) const;
    // User plus system CPU time of the program, in seconds.
    double cpu_seconds() const;

    static void sleep_for(std::chrono::milliseconds d);

private:
    bool xdotool(std::vector<std::string> args) const;

    XServer& x_;
    Options opts_;
    test::TempDir home_{"orvane-e2e"};
    std::string marker_;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::optional<unsigned long> window_;
};

}  // namespace orvane::e2e
