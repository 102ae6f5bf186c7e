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
