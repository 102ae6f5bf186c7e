#include "platform/open_default.h"

#include <gtest/gtest.h>

using orvane::platform::open_with_default_handler;

TEST(OpenDefault, NothingToOpenIsAFailure) {
    EXPECT_FALSE(open_with_default_handler(""));
    EXPECT_FALSE(open_with_default_handler("C:\\no such folder\\at all"));
}
