// The watch thread's look at config.toml: a change raises the flag once; the
// GUI thread's own known stamp never does.
#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
}  // namespace orvane
