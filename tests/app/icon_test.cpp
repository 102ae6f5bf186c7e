/*
 * Checks the generated 64-pixel RGBA window icon by sampling pixels at known spots, then parses
 * the icon file made from it: header, three directory entries, bitmap headers, and the first
 * image's pixels against the source.
 */
#include "app/host/icon.h"

#include <array>

#include "app/host/icon_file.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST(WindowIcon, DarkSquareWithChevronCursorAndTransparentCorners) {
    auto px = make_window_icon();
    ASSERT_EQ(px.size(), 16384u);
    // Pixels are RGBA rows top-down, so (x, y) starts at byte (y*64+x)*4.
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
    // Green falls and red rises from the top-left border to the bottom-right one.
    EXPECT_GT(border_top_left[1], border_bottom_right[1]);  // cyan fades to violet
    EXPECT_LT(border_top_left[0], border_bottom_right[0]);
}

// The executable's icon file holds the window icon itself at 64 pixels
// (bottom-up BGRA, alpha kept) and two averaged reductions.
TEST(WindowIcon, IconFileHoldsTheSamePixels) {
    const auto px = make_window_icon();
    const auto ico = icon_file_bytes(px, kIconSize);
    auto u16 = [&](std::size_t at) { return unsigned(ico[at]) | unsigned(ico[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // Six header bytes (reserved 0, type 1, image count), then one 16-byte directory entry per
    // image.
    ASSERT_GE(ico.size(), 6u + 3 * 16);
    EXPECT_EQ(u16(0), 0u);
    EXPECT_EQ(u16(2), 1u);
    ASSERT_EQ(u16(4), 3u);
    std::size_t end = 6 + 3 * 16;
    for (int i = 0; i < 3; ++i) {
        const std::size_t entry = 6 + 16 * std::size_t(i);
        const int size = kIconFileSizes[i];
        EXPECT_EQ(ico[entry], size);
        EXPECT_EQ(u16(entry + 6), 32u);
        const std::size_t bytes = u32(entry + 8), offset = u32(entry + 12);
        EXPECT_EQ(offset, end);
        end = offset + bytes;
        // Each image is a 40-byte bitmap header, the BGRA pixels, and a one-bit mask whose rows
        // pad to 4 bytes: at 64 pixels, 40 + 16384 + 8*64 = 16936.
        EXPECT_EQ(bytes, 40u + std::size_t(size) * size * 4 + std::size_t((size + 31) / 32 * 4) * size);
        EXPECT_EQ(u32(offset + 4), unsigned(size));
        // The bitmap height is doubled because it counts the colour rows and the mask rows
        // together.
        EXPECT_EQ(u32(offset + 8), unsigned(2 * size));
    }
    EXPECT_EQ(end, ico.size());
    // The first entry's image offset plus its 40-byte header: where its pixels start.
    const std::size_t pixels = u32(6 + 12) + 40;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const std::uint8_t* rgba = &px[(std::size_t(y) * kIconSize + x) * 4];
            // Rows are stored bottom-up, so source row y sits at file row 63 - y.
            const std::uint8_t* bgra = &ico[pixels + (std::size_t(kIconSize - 1 - y) * kIconSize + x) * 4];
            ASSERT_EQ((std::array{bgra[2], bgra[1], bgra[0], bgra[3]}), (std::array{rgba[0], rgba[1], rgba[2], rgba[3]}))
                << x << "," << y;
        }
}
