// How soon the reader thread asks for a frame after a chunk of output.
//
// A tab that is not shown needs a frame only for its badges in the tab
// list: its output asks for one kHiddenRepaint later, which a flood keeps
// folding into the pending one, so a busy background tab costs two frames a
// second however fast it writes.
//
// In the shown tab, output after a pause, and the first kStreamAfter of a
// burst (an echo, a prompt, a full-screen program redrawing for a key), is
// asked for at once, so it shows in the next frame. Once output has streamed
// for longer than that, frames come no closer together than kStreamFrame,
// and no closer than kBehindFrame while the reader is behind (its reads
// come back full: more output waits in the console), so the CPU the other
// frames would take stays with the reader. A streamed chunk that emptied
// the console also asks for a frame once the output has been quiet for a
// moment (`quiet`), so the last picture of a stream shows within a refresh
// of its last byte instead of waiting for the next stream frame.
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
    static constexpr Clock::duration kBehindFrame = std::chrono::milliseconds(100);
    static constexpr Clock::duration kHiddenRepaint = std::chrono::milliseconds(500);

    struct Ask {
        Clock::duration after{};  // the frame asked for, this long from now
        bool quiet = false;       // also a frame once no more output follows
    };

    // What to ask for with a chunk that arrived at `now`. A chunk that
    // arrives before the frame already asked for is shown by that frame.
    Ask after(Clock::time_point now, bool shown = true, bool behind = false) {
        if (!seen_ || now - last_ > kStreamFrame) burst_start_ = now;
        seen_ = true;
        last_ = now;
        if (!shown) return {kHiddenRepaint, false};
        const Clock::duration every = behind ? kBehindFrame : kStreamFrame;
        if ((now - burst_start_ < kStreamAfter && !behind) || now >= due_ + every) {
            due_ = now;
            return {Clock::duration::zero(), false};
        }
        if (now >= due_) due_ += every;
        // Only a reader that has caught up can have read the stream's end.
        return {due_ - now, !behind};
    }

private:
    bool seen_ = false;
    Clock::time_point last_{}, burst_start_{}, due_{};
};

}  // namespace orvane
