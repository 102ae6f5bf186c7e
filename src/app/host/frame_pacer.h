// When the window may draw its next frame. Input is answered at once; every
// other frame (output, timers, the settling frame after input) waits for the
// next display refresh after the last such frame, and for the previous frame
// to have left the graphics pipeline, so a flood of output costs at most one
// frame per refresh however often the reader asks.
//
// Frames that cost much (a big window under software rendering, or a machine
// busy with other work, which makes every frame take longer) space out: a
// paced frame starts no sooner than kCostShare times the recent frame cost
// after the last one, so drawing takes at most about half of the time and
// the reader threads keep the rest. The frame that shows the end of a
// stream is not spaced out: it waits only for the refresh.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace orvane {

class FramePacer {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    // One refresh of a 60 Hz display, in nanoseconds.
    static constexpr std::int64_t kRefreshNs = 16'666'667;
    static constexpr std::int64_t kCostShare = 2;
    // However costly the frames, paced ones come at least this often.
    static constexpr std::int64_t kLongestIntervalNs = 250'000'000;

    // The earliest start of a paced frame for a repaint asked for at
    // `deadline` (kNever: none asked for).
    std::int64_t earliest(std::int64_t deadline) const { return at_or_after(deadline, slot()); }

    // The same for the frame that shows the end of a stream: only the
    // refresh holds it back.
    std::int64_t earliest_quiet(std::int64_t deadline) const { return at_or_after(deadline, quiet_slot()); }

    // The earliest start of any paced frame, whatever was asked for.
    std::int64_t slot() const { return last_paced_ == kNoneYet ? 0 : last_paced_ + interval(); }
    std::int64_t quiet_slot() const { return last_paced_ == kNoneYet ? 0 : last_paced_ + kRefreshNs; }

    // The time between paced frames that the recent frame cost allows.
    std::int64_t interval() const {
        return std::clamp(kCostShare * cost_, kRefreshNs, std::max(kLongestIntervalNs, kRefreshNs));
    }

    // A frame starts at `now`; `paced` when nothing but a repaint request
    // caused it. Input frames leave the slot alone, so the echo of a key
    // is not held back by the frame that sent the key.
    void started(std::int64_t now, bool paced) {
        if (paced) last_paced_ = now;
    }

    // A frame that started at `start` was done (drawn and shown) at `end`.
    // The cost follows the last frames, half from the newest.
    void finished(std::int64_t start, std::int64_t end) {
        const std::int64_t took = std::max<std::int64_t>(end - start, 0);
        cost_ = have_cost_ ? (cost_ + took) / 2 : took;
        have_cost_ = true;
    }

    std::int64_t cost() const { return cost_; }

private:
    static std::int64_t at_or_after(std::int64_t deadline, std::int64_t slot) {
        if (deadline == kNever) return kNever;
        return std::max(deadline, slot);
    }
    static constexpr std::int64_t kNoneYet = std::numeric_limits<std::int64_t>::min();
    std::int64_t last_paced_ = kNoneYet;
    std::int64_t cost_ = 0;
    bool have_cost_ = false;
};

}  // namespace orvane
