// A file's stamp on Windows: its write time, volume, file index and size.
#include "platform/file_stamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

TEST(FileStamp, WriteTimeSizeAndWhichFile) {
    test::TempDir dir;
    std::ofstream(dir / "a", std::ios::binary) << "12345";
    std::ofstream(dir / "b", std::ios::binary) << "12345";
    const auto a = file_stamp(dir / "a");
    const auto b = file_stamp(dir / "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size, 5u);
    EXPECT_NE(a->file_id, b->file_id);
    EXPECT_EQ(a->device, b->device);
    // Nanoseconds since 1970: within a day of now.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    EXPECT_LT(std::llabs(now - a->mtime_ns), std::int64_t(86400) * 1000000000);
    EXPECT_TRUE(file_stamp(dir.path()));  // a folder has one too
    EXPECT_FALSE(file_stamp(dir / "missing"));
}

}  // namespace
}  // namespace orvane::platform
