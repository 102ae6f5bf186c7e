#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "terminal/pty/repaint_pace.h"

using namespace orvane;
using namespace std::chrono_literals;
using Clock = RepaintPace::Clock;

namespace {

// Feeds chunks at the given times and returns when each asked to be shown.
std::vector<Clock::duration> shown_at(const std::vector<Clock::duration>& arrivals, bool behind = false) {
    RepaintPace pace;
    const Clock::time_point t0{};
    std::vector<Clock::duration> out;
    for (auto at : arrivals) out.push_back(at + pace.after(t0 + 1h + at, true, behind).after);
    return out;
}

// The distinct frames a stream asks for, and the shortest gap between two
// of them once the stream is past its start.
struct StreamFrames {
    std::size_t count = 0;
    Clock::duration closest = Clock::duration::max();
};
StreamFrames stream_frames(const std::vector<Clock::duration>& arrivals, const std::vector<Clock::duration>& shown) {
    StreamFrames out;
    std::vector<Clock::duration> frames;
    for (auto s : shown)
        if (frames.empty() || frames.back() != s) frames.push_back(s);
    out.count = frames.size();
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (frames[i - 1] >= arrivals.front() + RepaintPace::kStreamAfter)
            out.closest = std::min(out.closest, frames[i] - frames[i - 1]);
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


TEST(RepaintPace, AReaderThatIsBehindGetsFewerFramesAndAStreamedChunkThatCaughtUpAsksForTheQuietFrame) {
    std::vector<Clock::duration> flood;
    for (auto t = 0ms; t < 1000ms; t += 2ms) flood.push_back(t);
    const auto shown = shown_at(flood, true);
    for (std::size_t i = 0; i < flood.size(); ++i) {
        EXPECT_GE(shown[i], flood[i]);
        EXPECT_LE(shown[i] - flood[i], RepaintPace::kBehindFrame) << "chunk " << i;
    }
    const StreamFrames f = stream_frames(flood, shown);
    EXPECT_GE(f.closest, RepaintPace::kBehindFrame);
    EXPECT_LE(f.count, 11u) << "about 10 frames a second while the reader is behind";

    // A chunk that waits for a stream frame and emptied the console also
    // asks for the frame that shows the stream's end; one shown at once
    // needs none.
    RepaintPace pace;
    const Clock::time_point t0 = Clock::time_point{} + 1h;
    EXPECT_FALSE(pace.after(t0).quiet);
    RepaintPace::Ask last{};
    for (auto t = 2ms; t < 300ms; t += 2ms) last = pace.after(t0 + t);
    EXPECT_GT(last.after, 0ms);
    EXPECT_TRUE(last.quiet);
    // A full read cannot be the end: more output waits.
    EXPECT_FALSE(pace.after(t0 + 302ms, true, true).quiet);
}

TEST(RepaintPace, OutputOfATabNotShownAsksOnlyForTheBadgeRepaint) {
    RepaintPace pace;
    const Clock::time_point t0 = Clock::time_point{} + 1h;
    // A pause, a burst, a long flood, full reads: always the badge repaint,
    // never the quiet frame.
    for (auto t : {0ms, 5000ms, 5002ms, 5004ms})
        for (bool behind : {false, true}) {
            const RepaintPace::Ask a = pace.after(t0 + t, false, behind);
            EXPECT_EQ(a.after, RepaintPace::kHiddenRepaint) << t.count();
            EXPECT_FALSE(a.quiet);
        }
    // Shown again, a chunk after a pause shows at once.
    EXPECT_EQ(pace.after(t0 + 9000ms, true).after, 0ms);
}

}  // namespace
