#include "app/host/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace orvane;

namespace {
constexpr std::int64_t ms = 1'000'000;

// Runs a loop that draws whenever the pacer allows, for a reader that asks
// for a repaint every `every` ns and a user who types at the given times;
// returns the start of every frame.
std::vector<std::int64_t> run(std::int64_t every, std::int64_t until, std::vector<std::int64_t> keys = {}) {
    FramePacer p;
    std::vector<std::int64_t> frames;
    std::int64_t deadline = FramePacer::kNever;
    std::size_t next_key = 0;
    for (std::int64_t t = 0; t < until; t += 100'000) {  // 0.1 ms steps
        if (t % every == 0 && deadline == FramePacer::kNever) deadline = t;
        bool input = next_key < keys.size() && keys[next_key] <= t;
        if (input) ++next_key;
        bool due = p.earliest(deadline) <= t;
        if (!input && !due) continue;
        p.started(t, !input);
        if (due) deadline = FramePacer::kNever;
        frames.push_back(t);
    }
    return frames;
}
}  // namespace

TEST(FramePacer, OutputDrawsAtMostOneFramePerRefresh) {
    // A reader asking every 0.1 ms for 1 s.
    auto frames = run(100'000, 1000 * ms);
    EXPECT_LE(frames.size(), 61u);
    EXPECT_GE(frames.size(), 59u);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i] - frames[i - 1], FramePacer::kRefreshNs);
}

TEST(FramePacer, FirstRequestAndInputAreDrawnAtOnce) {
    FramePacer p;
    EXPECT_EQ(p.earliest(FramePacer::kNever), FramePacer::kNever);
    EXPECT_EQ(p.earliest(5 * ms), 5 * ms);  // nothing drawn yet: no slot to wait for
    p.started(5 * ms, true);
    EXPECT_EQ(p.earliest(6 * ms), 5 * ms + FramePacer::kRefreshNs);
    EXPECT_EQ(p.earliest(40 * ms), 40 * ms);  // a timer later than the slot keeps its time
    // Input frames do not move the slot: the echo that follows a key press
    // is drawn as soon as it arrives.
    p.started(30 * ms, false);
    EXPECT_EQ(p.earliest(31 * ms), 31 * ms);
}

TEST(FramePacer, KeysDuringAFloodAreAnsweredAtOnce) {
    std::vector<std::int64_t> keys = {100 * ms + 300'000, 200 * ms + 700'000};
    auto frames = run(100'000, 300 * ms, keys);
    for (auto k : keys) EXPECT_NE(std::find(frames.begin(), frames.end(), k), frames.end());
}

TEST(FramePacer, CostlyFramesSpaceOutButTheEndOfAStreamWaitsOnlyForTheRefresh) {
    // Frames cost 5 ms: a refresh apart, as before.
    FramePacer cheap;
    cheap.started(0, true);
    cheap.finished(0, 5 * ms);
    EXPECT_EQ(cheap.interval(), FramePacer::kRefreshNs);
    EXPECT_EQ(cheap.earliest(1 * ms), FramePacer::kRefreshNs);

    // Frames cost 40 ms (a loaded machine): paced ones come 80 ms apart, so
    // drawing takes half of the time at most.
    FramePacer p;
    std::int64_t t = 0;
    for (int i = 0; i < 4; ++i, t += 100 * ms) {
        p.started(t, true);
        p.finished(t, t + 40 * ms);
    }
    const std::int64_t last = t - 100 * ms;
    EXPECT_EQ(p.cost(), 40 * ms);
    EXPECT_EQ(p.interval(), 80 * ms);
    EXPECT_EQ(p.earliest(last + 41 * ms), last + 80 * ms);
    EXPECT_EQ(p.slot(), last + 80 * ms);
    // The frame asked for once output went quiet comes a refresh after the
    // last frame, not 80 ms after it.
    EXPECT_EQ(p.earliest_quiet(last + 10 * ms), last + FramePacer::kRefreshNs);
    EXPECT_EQ(p.earliest_quiet(last + 30 * ms), last + 30 * ms);
    EXPECT_EQ(p.earliest_quiet(FramePacer::kNever), FramePacer::kNever);

    // Input is still answered at once and does not move the slot.
    p.started(last + 50 * ms, false);
    EXPECT_EQ(p.slot(), last + 80 * ms);

    // Frames that cost seconds still come a quarter second apart at most;
    // cheap frames bring the interval back down within a few frames.
    p.finished(0, 5000 * ms);
    EXPECT_EQ(p.interval(), FramePacer::kLongestIntervalNs);
    for (int i = 0; i < 12; ++i) p.finished(0, 2 * ms);
    EXPECT_EQ(p.interval(), FramePacer::kRefreshNs);
}
