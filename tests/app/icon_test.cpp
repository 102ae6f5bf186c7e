#include "app/host/icon.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST(WindowIcon, DarkSquareWithChevronCursorAndTransparentCorners) {
    auto px = make_window_icon();
    ASSERT_EQ(px.size(), 16384u);
    auto at = [&](int x, int y) { return &px[(std::size_t(y) * kIconSize + x) * 4]; };
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) EXPECT_EQ(at(x, y)[3], 0);
    const auto* dark = at(48, 20);
    EXPECT_EQ(dark[3], 255);
    EXPECT_LT(dark[0] + dark[1] + dark[2], 120);
    const auto* chevron = at(30, 32);  // the chevron's tip: cyan
    EXPECT_LT(chevron[0], 100);
    EXPECT_GT(chevron[1], 180);
    EXPECT_GT(chevron[2], 180);
    const auto* cursor = at(42, 42);  // the underscore: magenta
    EXPECT_GT(cursor[0], 180);
    EXPECT_LT(cursor[1], 100);
    EXPECT_GT(cursor[2], 180);
    const auto* border_top_left = at(12, 3);
    const auto* border_bottom_right = at(51, 60);
    EXPECT_GT(border_top_left[1], border_bottom_right[1]);  // cyan fades to violet
    EXPECT_LT(border_top_left[0], border_bottom_right[0]);
}
