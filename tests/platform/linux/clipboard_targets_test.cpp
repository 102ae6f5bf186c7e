/*
 * Checks targets_include_image on newline-separated clipboard target lists: a full image/png entry
 * counts, but a text-only list, a bare "image/" with no subtype, or an empty list does not.
 */
#include "platform/linux/clipboard_targets.h"

#include <gtest/gtest.h>

using orvane::platform::targets_include_image;

TEST(ClipboardImage, TargetsRule) {
    EXPECT_TRUE(targets_include_image("TIMESTAMP\nTARGETS\nimage/png\n"));
    EXPECT_FALSE(targets_include_image("TARGETS\nUTF8_STRING\ntext/plain\n"));
    EXPECT_FALSE(targets_include_image("image/\n"));
    EXPECT_FALSE(targets_include_image(""));
}
