#include "app/host/repaint_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace orvane;
using namespace std::chrono_literals;

namespace {
std::atomic<int> g_wakes{0};
void count_wake() { g_wakes.fetch_add(1); }
}  // namespace

TEST(RepaintSink, KeepsTheEarliestRequestAndConsumesOnlyWhatIsDue) {
    HostRepaintSink sink(count_wake);
    EXPECT_EQ(sink.deadline(), HostRepaintSink::kNoDeadline);
    // The sink reads the steady clock itself: the deadline is bounded by
    // readings taken around the requests, however long they took.
    const auto before = HostRepaintSink::now_ns();
    sink.request_repaint(250ms);
    const auto between = HostRepaintSink::now_ns();
    sink.request_repaint(40ms);
    const auto after = HostRepaintSink::now_ns();
    sink.request_repaint(550ms);  // later than the pending one: folded in
    const auto d = sink.deadline();
    EXPECT_GE(d, between + 40'000'000);
    EXPECT_LE(d, after + 40'000'000);
    EXPECT_FALSE(sink.take_due(d - 1));
    EXPECT_EQ(sink.deadline(), d);
    EXPECT_TRUE(sink.take_due(d));
    EXPECT_FALSE(sink.take_due(d + 1'000'000'000));
}

TEST(RepaintSink, OtherThreadsWakeTheWindowUntilItIsGone) {
    HostRepaintSink sink(count_wake);
    g_wakes = 0;
    std::thread([&] { sink.request_repaint(0ms); }).join();
    EXPECT_EQ(g_wakes.load(), 1);
    sink.request_repaint(0ms);  // the window's own thread: no wake needed
    EXPECT_EQ(g_wakes.load(), 1);

    // Many threads hammering while the window goes: after shut_down no wake
    // happens, and requests still return at once.
    sink.take_due(HostRepaintSink::now_ns());
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            while (!stop) {
                sink.request_repaint(0ms);
                sink.take_due(HostRepaintSink::now_ns());
            }
        });
    std::this_thread::sleep_for(20ms);
    sink.shut_down();
    int after = g_wakes.load();
    std::this_thread::sleep_for(20ms);
    stop = true;
    for (auto& w : workers) w.join();
    EXPECT_EQ(g_wakes.load(), after);
}

TEST(RepaintSink, WakesOnlyALoopThatWouldSleepPastTheRequest) {
    HostRepaintSink sink(count_wake);
    g_wakes = 0;
    auto ask = [&](std::chrono::milliseconds after) {
        std::thread([&] { sink.request_repaint(after); }).join();
    };
    // Drawing: nothing wakes it; it reads the deadline before sleeping.
    sink.woke();
    ask(0ms);
    EXPECT_EQ(g_wakes.load(), 0);
    sink.take_due(HostRepaintSink::now_ns());

    // Asleep until an event: the first request wakes it, a later one folds in.
    sink.going_to_sleep(HostRepaintSink::kNoDeadline, 0);
    ask(0ms);
    ask(0ms);
    EXPECT_EQ(g_wakes.load(), 1);
    sink.take_due(HostRepaintSink::now_ns());

    // Asleep until the next refresh slot: a request drawable only then is
    // left to the timer; one for before the timer would end wakes it.
    const auto now = HostRepaintSink::now_ns();
    sink.going_to_sleep(now + 500'000'000, now + 500'000'000);
    ask(0ms);
    EXPECT_EQ(g_wakes.load(), 1);
    sink.take_due(HostRepaintSink::now_ns());
    sink.going_to_sleep(now + 500'000'000, 0);
    ask(0ms);
    EXPECT_EQ(g_wakes.load(), 2);
}

TEST(RepaintSink, TheQuietRepaintFollowsTheLastRequestAndEndsWithTheFrameThatShowsIt) {
    HostRepaintSink sink(count_wake);
    g_wakes = 0;
    EXPECT_EQ(sink.quiet_deadline(), HostRepaintSink::kNoDeadline);
    const auto before = HostRepaintSink::now_ns();
    std::thread([&] { sink.request_repaint_when_quiet(); }).join();
    const auto first = sink.quiet_deadline();
    EXPECT_GE(first, before + HostRepaintSink::kQuietNs);
    EXPECT_EQ(g_wakes.load(), 1) << "a loop asleep until an event is woken";
    EXPECT_EQ(sink.deadline(), HostRepaintSink::kNoDeadline) << "no other frame is asked for";

    // More output moves it on; a loop already asleep until before it is not woken.
    sink.going_to_sleep(first, 0, 0);
    std::this_thread::sleep_for(2ms);
    std::thread([&] { sink.request_repaint_when_quiet(); }).join();
    EXPECT_GT(sink.quiet_deadline(), first);
    EXPECT_EQ(g_wakes.load(), 1);

    // A frame that starts before the last output leaves it; one after ends it.
    const auto last = sink.quiet_deadline() - HostRepaintSink::kQuietNs;
    sink.frame_started(last - 1);
    EXPECT_NE(sink.quiet_deadline(), HostRepaintSink::kNoDeadline);
    sink.frame_started(last);
    EXPECT_EQ(sink.quiet_deadline(), HostRepaintSink::kNoDeadline);
}
