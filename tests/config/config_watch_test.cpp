// The watch thread's look at config.toml: a change raises the flag once; the
// GUI thread's own known stamp never does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "config/config_watch.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

TEST(ConfigWatch, AChangeOthersMadeRaisesTheFlagOnce) {
    test::TempDir dir;
    const auto file = dir / "config.toml";
    auto share = make_shared_cell<ConfigWatchShare>();
    std::optional<ConfigFileStamp> last_seen;
    EXPECT_FALSE(config_watch_pass(file, share, last_seen)) << "no file: nothing to take in";

    std::ofstream(file) << "title = 'a'\n";
    share->value.known = platform::file_stamp(file);  // this instance's own write
    EXPECT_FALSE(config_watch_pass(file, share, last_seen));
    EXPECT_FALSE(share->value.changed);

    // Another writer replaces the file (a new file, so a new stamp).
    std::ofstream(dir / "next") << "title = 'b'\n";
    std::filesystem::rename(dir / "next", file);
    EXPECT_TRUE(config_watch_pass(file, share, last_seen));
    EXPECT_TRUE(share->value.changed);
    share->value.changed = false;
    EXPECT_FALSE(config_watch_pass(file, share, last_seen)) << "the same change is told once";
    EXPECT_FALSE(share->value.changed);
}

struct CountingSink : platform::RepaintSink {
    std::atomic<int> count{0};
    void request_repaint(std::chrono::milliseconds) override { ++count; }
};

// The thread sleeps on the file's folder once it has looked, and a save by
// another instance still reaches the frame within a look's time.
TEST(ConfigWatch, TheThreadSeesASaveWhileItWaits) {
    test::TempDir dir;
    const auto file = dir / "config.toml";
    std::ofstream(file) << "title = 'a'\n";
    auto share = make_shared_cell<ConfigWatchShare>();
    share->value.known = platform::file_stamp(file);
    auto sink = std::make_shared<CountingSink>();
    start_config_watch(file, share, platform::Repaint(sink));
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));  // looked twice, now waiting
    EXPECT_EQ(sink->count, 0);
    std::ofstream(dir / "next") << "title = 'b'\n";
    std::filesystem::rename(dir / "next", file);
    for (int i = 0; i < 800 && sink->count == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sink->count, 1);
    EXPECT_TRUE(read_shared(share).changed);
}

}  // namespace
}  // namespace orvane
