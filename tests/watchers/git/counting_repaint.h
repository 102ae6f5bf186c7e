// A repaint sink that counts requests.
#pragma once
#include <atomic>
#include <memory>

#include "platform/repaint.h"

namespace orvane::test {

struct CountingSink : platform::RepaintSink {
    std::atomic<int> count{0};
    void request_repaint(std::chrono::milliseconds) override { ++count; }
};

// Returns the sink together with a Repaint wrapping it, so a test hands the Repaint to the code
// under test and then reads `sink->count`.
inline std::pair<std::shared_ptr<CountingSink>, platform::Repaint> counting_repaint() {
    auto sink = std::make_shared<CountingSink>();
    return {sink, platform::Repaint(sink)};
}

}  // namespace orvane::test
