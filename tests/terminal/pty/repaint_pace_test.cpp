#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "terminal/pty/repaint_pace.h"

using namespace orvane;
using namespace std::chrono_literals;
using Clock = RepaintPace::Clock;

namespace {

// Feeds chunks at the given times and returns when each asked to be shown.
std::vector<Clock::duration> shown_at(const std::vector<Clock::duration>& arrivals) {
    RepaintPace pace;
    const Clock::time_point t0{};
    std::vector<Clock::duration> out;
    for (auto at : arrivals) out.push_back(at + pace.after(t0 + 1h + at));
    return out;
}

TEST(RepaintPace, BurstsShowAtOnceAndLongStreamsAtMostEveryStreamFrame) {
    static_assert(RepaintPace::kStreamFrame == 33ms && RepaintPace::kStreamAfter == 100ms);
    std::vector<Clock::duration> flood;
    for (auto t = 0ms; t < 1000ms; t += 2ms) flood.push_back(t);
    const auto shown = shown_at(flood);
    std::vector<Clock::duration> frames;  // distinct times asked for
    for (std::size_t i = 0; i < flood.size(); ++i) {
        EXPECT_GE(shown[i], flood[i]);
        // Nothing waits longer than one stream frame.
        EXPECT_LE(shown[i] - flood[i], RepaintPace::kStreamFrame) << "chunk " << i;
        // A burst's start shows at once.
        if (flood[i] < RepaintPace::kStreamAfter) EXPECT_EQ(shown[i], flood[i]);
        if (frames.empty() || frames.back() != shown[i]) frames.push_back(shown[i]);
    }
    int close_together = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (frames[i] >= RepaintPace::kStreamAfter + RepaintPace::kStreamFrame &&
            frames[i] - frames[i - 1] < RepaintPace::kStreamFrame)
            ++close_together;
    EXPECT_EQ(close_together, 0) << "a long stream asks for frames closer than a stream frame";
    EXPECT_LE(frames.size(), 50u + 30u) << "about 30 frames a second once the stream is long";

    // After a pause longer than a stream frame, output shows at once again.
    const auto again = shown_at({0ms, 2ms, 150ms, 152ms});
    EXPECT_EQ(again[2], 150ms);
    EXPECT_EQ(again[3], 152ms);
}

}  // namespace
