// File names here are bytes: one that is not UTF-8 passes through unchanged.
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(PathText, BytesThatAreNotUtf8PassUnchanged) {
    const std::string bytes = "/tmp/caf\xe9/\xff\xfe";
    EXPECT_EQ(path_from_utf8(bytes).native(), bytes);
    EXPECT_EQ(path_to_utf8(std::filesystem::path(bytes)), bytes);
}

}  // namespace
}  // namespace orvane::platform
