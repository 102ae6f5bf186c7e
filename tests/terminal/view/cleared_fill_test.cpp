/*
 * Checks cleared_pixels, which turns a quad given in points into the framebuffer pixels it would
 * cover, cut to the clip. Y is counted from the display's bottom and sizes are multiplied by the
 * scale, and a quad wholly outside the clip gives nothing.
 */
#include <gtest/gtest.h>

#include <optional>

#include "terminal/view/imgui_painter.h"

using orvane::view::cleared_pixels;
using orvane::view::PixelRect;

namespace {

struct Case {
    const char* what;
    ImVec2 min, max;
    ImVec4 clip;
    ImVec2 scale;
    std::optional<PixelRect> want;  // from the bottom of a 100-point-high display
};

TEST(ClearedFill, CoversThePixelsTheQuadWouldInsideTheClip) {
    // The first quad spans y 20 to 60 on a 100-high display, so its pixels start 100 − 60 = 40
    // from the bottom. At scale 2 the same quad starts 200 − 120 = 80.
    const Case cases[] = {
        {"whole points", {10, 20}, {50, 60}, {0, 0, 200, 100}, {1, 1}, PixelRect{10, 40, 40, 40}},
        // Pixel 10's centre (10.5) lies right of 10.4, pixel 18's (18.5) left of 18.8.
        {"cell edges", {10.4f, 20}, {18.8f, 37}, {0, 0, 200, 100}, {1, 1}, PixelRect{10, 63, 9, 17}},
        {"cut to the clip", {0, 0}, {200, 100}, {30, 10, 120, 90}, {1, 1}, PixelRect{30, 10, 90, 80}},
        {"outside the clip", {0, 0}, {20, 20}, {30, 10, 120, 90}, {1, 1}, std::nullopt},
        {"two pixels a point", {10, 20}, {50, 60}, {0, 0, 200, 100}, {2, 2}, PixelRect{20, 80, 80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = cleared_pixels(c.min, c.max, c.clip, ImVec2(0, 0), ImVec2(200, 100), c.scale);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_EQ(got->x, c.want->x);
        EXPECT_EQ(got->y, c.want->y);
        EXPECT_EQ(got->width, c.want->width);
        EXPECT_EQ(got->height, c.want->height);
    }
}

}  // namespace
