// A handle any thread may use to ask the window for a repaint. It never
// blocks, never waits for a lock, and does nothing once the window is gone.
#pragma once
#include <chrono>
#include <memory>

namespace orvane::platform {

class RepaintSink {
public:
    virtual ~RepaintSink() = default;
    virtual void request_repaint(std::chrono::milliseconds after) = 0;
    // A repaint once no further such request has come for a moment: the
    // end of a stream of output. Without a better answer, a short delay.
    virtual void request_repaint_when_quiet() { request_repaint(std::chrono::milliseconds(10)); }
};

class Repaint {
public:
    Repaint() = default;  // a handle that goes nowhere (tests, window-less modes)
    explicit Repaint(std::shared_ptr<RepaintSink> sink) : sink_(std::move(sink)) {}
    void request() const { request_after(std::chrono::milliseconds(0)); }
    void request_after(std::chrono::milliseconds after) const {
        if (sink_) sink_->request_repaint(after);
    }
    void request_when_quiet() const {
        if (sink_) sink_->request_repaint_when_quiet();
    }

private:
    std::shared_ptr<RepaintSink> sink_;
};

}  // namespace orvane::platform
