// What one frame hands the application: the time, the input since the last
// frame, the window's state, and the commands the application sends back to
// the window. The window host fills it in and carries the commands out after
// the update; tests build one by hand.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "platform/input_events.h"

namespace orvane {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using std::chrono::milliseconds;

struct FrameCommands {
    bool cancel_close = false;          // keep the window open despite the close request
    bool close = false;                 // ask the window to close (the next frame sees the request)
    std::optional<std::string> title;   // new window title
    bool request_attention = false;     // flash the window's taskbar entry
    std::optional<milliseconds> repaint_after;  // earliest next frame asked for
    bool rebuild_fonts = false;         // the font atlas changed; upload it again
    bool echo_expected = false;         // keys went to a shell, whose echo follows within milliseconds
};

struct Frame {
    Instant now{};
    platform::InputEvents input;
    bool close_requested = false;       // the user asked to close the window
    std::optional<bool> focused;        // absent when the window system does not say
    float width = 0, height = 0;        // window size in points
    FrameCommands commands;

    void cancel_close() { commands.cancel_close = true; }
    void close() { commands.close = true; }
    void set_title(std::string t) { commands.title = std::move(t); }
    void request_attention() { commands.request_attention = true; }
    // Keeps the earliest of all requests made during the frame.
    void request_repaint_after(milliseconds d) {
        if (!commands.repaint_after || d < *commands.repaint_after) commands.repaint_after = d;
    }
    void rebuild_fonts() { commands.rebuild_fonts = true; }
    void expect_echo() { commands.echo_expected = true; }
};

}  // namespace orvane
