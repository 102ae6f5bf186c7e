// When the window may draw its next frame. Input is answered at once; every
// other frame (output, timers, the settling frame after input) waits for the
// next display refresh after the last such frame, and for the previous frame
// to have left the graphics pipeline, so a flood of output costs at most one
// frame per refresh however often the reader asks.
#pragma once
#include <cstdint>
#include <limits>

namespace orvane {

class FramePacer {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    // One refresh of a 60 Hz display, in nanoseconds.
    static constexpr std::int64_t kRefreshNs = 16'666'667;

    // The earliest start of a paced frame for a repaint asked for at
    // `deadline` (kNever: none asked for).
    std::int64_t earliest(std::int64_t deadline) const {
        if (deadline == kNever) return kNever;
        std::int64_t slot = last_paced_ == kNoneYet ? deadline : last_paced_ + kRefreshNs;
        return deadline > slot ? deadline : slot;
    }

    // The earliest start of any paced frame, whatever was asked for.
    std::int64_t slot() const { return last_paced_ == kNoneYet ? 0 : last_paced_ + kRefreshNs; }

    // A frame starts at `now`; `paced` when nothing but a repaint request
    // caused it. Input frames leave the slot alone, so the echo of a key
    // is not held back by the frame that sent the key.
    void started(std::int64_t now, bool paced) {
        if (paced) last_paced_ = now;
    }

private:
    static constexpr std::int64_t kNoneYet = std::numeric_limits<std::int64_t>::min();
    std::int64_t last_paced_ = kNoneYet;
};

}  // namespace orvane
