#include "app/host/repaint_sink.h"

#include <algorithm>

namespace orvane {

std::int64_t HostRepaintSink::now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void HostRepaintSink::request_repaint(std::chrono::milliseconds after) {
    std::int64_t due = now_ns() + std::chrono::duration_cast<std::chrono::nanoseconds>(after).count();
    std::int64_t cur = deadline_.load();
    bool lowered = false;
    while (due < cur) {
        if (deadline_.compare_exchange_weak(cur, due)) {
            lowered = true;
            break;
        }
    }
    if (lowered) wake_if_asleep_past(std::max(due, not_before_.load()));
}

void HostRepaintSink::request_repaint_when_quiet() {
    const std::int64_t now = now_ns();
    quiet_since_.store(now);
    wake_if_asleep_past(std::max(now + kQuietNs, quiet_not_before_.load()));
}

void HostRepaintSink::frame_started(std::int64_t now) {
    std::int64_t cur = quiet_since_.load();
    while (cur <= now) {
        if (quiet_since_.compare_exchange_weak(cur, kNoDeadline)) return;
    }
}

void HostRepaintSink::wake_if_asleep_past(std::int64_t drawable) {
    // The window's own thread reads the deadline before it waits again.
    if (std::this_thread::get_id() == window_thread_) return;
    // A loop that is drawing, or that sleeps no later than this request can
    // be drawn, needs no wake.
    if (drawable >= sleeping_until_.load()) return;
    // Counting in before looking at alive_ (both sequentially consistent)
    // lets shut_down wait out every caller that saw the window alive.
    in_wake_.fetch_add(1);
    if (alive_.load()) wake_();
    in_wake_.fetch_sub(1);
}

void HostRepaintSink::going_to_sleep(std::int64_t until, std::int64_t not_before, std::int64_t quiet_not_before) {
    not_before_.store(not_before);
    quiet_not_before_.store(quiet_not_before);
    sleeping_until_.store(until);
}

void HostRepaintSink::woke() { sleeping_until_.store(std::numeric_limits<std::int64_t>::min()); }

bool HostRepaintSink::take_due(std::int64_t now) {
    std::int64_t cur = deadline_.load();
    while (cur <= now) {
        if (deadline_.compare_exchange_weak(cur, kNoDeadline)) return true;
    }
    return false;
}

void HostRepaintSink::shut_down() {
    alive_.store(false);
    while (in_wake_.load() != 0) std::this_thread::yield();
}

}  // namespace orvane
