// The window's answer to repaint requests from any thread. A request lowers
// one deadline with a compare-and-swap and, from a thread other than the
// window's, wakes the event loop only when the loop sleeps past the moment
// the request could be drawn: while a frame is being drawn nothing wakes it
// (the loop reads the deadline before it waits again), so a reader that asks
// after every read never contends with painting for the window system's
// connection. Nothing here blocks or takes a lock. Once
// the window is gone a request only moves the deadline. A later request
// than the pending one folds into it: the frame it causes reschedules what
// it still needs.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

#include "platform/repaint.h"

namespace orvane {

class HostRepaintSink final : public platform::RepaintSink {
public:
    static constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

    // `wake` interrupts the window's event wait; it must be safe to call from
    // any thread while the window exists.
    explicit HostRepaintSink(void (*wake)()) : wake_(wake) {}

    void request_repaint(std::chrono::milliseconds after) override;
    // Output keeps this moving while it streams; the frame comes kQuietNs
    // after the last request.
    void request_repaint_when_quiet() override;

    // How long output must pause before the quiet repaint is due.
    static constexpr std::int64_t kQuietNs = 12'000'000;

    // Nanoseconds on the steady clock; kNoDeadline when nothing is asked for.
    std::int64_t deadline() const { return deadline_.load(); }

    // When the quiet repaint is due; kNoDeadline when none is asked for.
    std::int64_t quiet_deadline() const {
        std::int64_t last = quiet_since_.load();
        return last == kNoDeadline ? kNoDeadline : last + kQuietNs;
    }

    // Whether a requested repaint is due at `now`; a due one is consumed, a
    // later one kept.
    bool take_due(std::int64_t now);
    // A frame starts at `now`: it shows all output that came before, so a
    // quiet repaint asked for by that output is done.
    void frame_started(std::int64_t now);

    // The loop is about to sleep until `until` (kNoDeadline: until an event)
    // and starts no paced frame before `not_before`, no quiet one before
    // `quiet_not_before`. The loop reads the deadlines again after this and
    // before it sleeps.
    void going_to_sleep(std::int64_t until, std::int64_t not_before, std::int64_t quiet_not_before = 0);
    // The loop is awake: requests need not wake it.
    void woke();

    // After this returns no thread is inside `wake`, and none will enter it.
    void shut_down();

    static std::int64_t now_ns();

private:
    void wake_if_asleep_past(std::int64_t drawable);

    void (*wake_)();
    std::atomic<std::int64_t> deadline_{kNoDeadline};
    // The time of the last quiet request not yet shown; kNoDeadline: none.
    std::atomic<std::int64_t> quiet_since_{kNoDeadline};
    // Until the loop first says otherwise it counts as asleep, so every
    // lowered deadline wakes it.
    std::atomic<std::int64_t> sleeping_until_{kNoDeadline};
    std::atomic<std::int64_t> not_before_{0};
    std::atomic<std::int64_t> quiet_not_before_{0};
    std::atomic<bool> alive_{true};
    std::atomic<int> in_wake_{0};
    std::thread::id window_thread_ = std::this_thread::get_id();
};

}  // namespace orvane
