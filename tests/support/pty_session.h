// A console opened, a program started in it, and its output read: what the
// console tests of both systems share.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "platform/pty.h"

namespace orvane::test {

struct PtySession {
    platform::PtyPair pair;
    std::unique_ptr<platform::PtyChild> child;
    std::unique_ptr<platform::PtyReader> reader;
};

inline PtySession start_in_pty(platform::PtyCommand cmd, platform::PtySize size = {}) {
    std::string error;
    auto pair = platform::open_pty(size, error);
    EXPECT_TRUE(pair) << error;
    PtySession s{std::move(*pair), nullptr, nullptr};
    s.child = s.pair.slave->spawn(cmd, error);
    EXPECT_TRUE(s.child) << error;
    s.pair.slave.reset();
    s.reader = s.pair.master->take_reader(error);
    return s;
}

// Everything until the output ends; fails the test if it does not end within limit.
inline std::string read_to_end(platform::PtyReader& r, std::chrono::seconds limit) {
    auto done = std::async(std::launch::async, [&r] {
        std::string out;
        char buf[4096];
        for (long n; (n = r.read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        return out;
    });
    EXPECT_EQ(done.wait_for(limit), std::future_status::ready) << "the output did not end";
    return done.get();
}

}  // namespace orvane::test
