// How soon the reader thread asks for a frame after a chunk of output.
// Output after a pause, and the first kStreamAfter of a burst (an echo, a
// prompt, a full-screen program redrawing for a key), is asked for at once,
// so it shows in the next frame. Once output has streamed for longer than
// that, frames come no closer together than kStreamFrame: a flood is shown
// at about 30 frames a second, and the CPU the other frames would have taken
// stays with the reader (under software rendering a frame of a full grid
// costs about as much as reading and parsing a megabyte of output).
#pragma once
#include <algorithm>
#include <chrono>

namespace orvane {

class RepaintPace {
public:
    using Clock = std::chrono::steady_clock;
    // Chunks closer together than this belong to one burst of output; once
    // a burst is a stream, it is also the time between its frames.
    static constexpr Clock::duration kStreamFrame = std::chrono::milliseconds(33);
    static constexpr Clock::duration kStreamAfter = std::chrono::milliseconds(100);

    // The delay to ask for with a chunk that arrived at `now`. A chunk that
    // arrives before the frame already asked for is shown by that frame.
    Clock::duration after(Clock::time_point now) {
        if (!seen_ || now - last_ > kStreamFrame) burst_start_ = now;
        seen_ = true;
        last_ = now;
        if (now - burst_start_ < kStreamAfter || now >= due_ + kStreamFrame) {
            due_ = now;
            return Clock::duration::zero();
        }
        if (now >= due_) due_ += kStreamFrame;
        return due_ - now;
    }

private:
    bool seen_ = false;
    Clock::time_point last_{}, burst_start_{}, due_{};
};

}  // namespace orvane
