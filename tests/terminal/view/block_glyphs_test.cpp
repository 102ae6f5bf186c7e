/*
 * Tests block_glyph_shapes, which turns block, box-drawing, shade and braille characters into
 * rectangles and lines for a cell of given position and size. cover rasterises those rectangles
 * onto the cell's whole pixels so a case can compare an 8×8 picture. Other tests check that
 * neighbouring cells meet on one whole pixel and which characters count as block glyphs.
 */
#include "terminal/view/block_glyphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orvane::view;

namespace {

// Which pixels of a w×h cell the shapes cover (rectangles only), and their
// bounding box.
struct Coverage {
    // The cell size in whole pixels, with px holding one flag per pixel, row after row.
    int w, h;
    std::vector<int> px;
    explicit Coverage(int w, int h) : w(w), h(h), px(std::size_t(w * h), 0) {}
    int at(int x, int y) const { return px[std::size_t(y * w + x)]; }
};

// Rounds the cell's edges to pixels and marks every pixel inside each shape's a-to-b rectangle.
// Shapes must be filled rectangles (line_width 0) on whole pixels, and any pixel outside the cell
// fails the test.
Coverage cover(char32_t c, float x, float y, float w, float h) {
    std::vector<BlockShape> shapes;
    block_glyph_shapes(c, x, y, w, h, shapes);
    const int x0 = int(std::round(x)), y0 = int(std::round(y));
    Coverage cov(int(std::round(x + w)) - x0, int(std::round(y + h)) - y0);
    for (const auto& s : shapes) {
        EXPECT_EQ(s.line_width, 0);
        for (int py = int(s.a.y); py < int(s.b.y); ++py)
            for (int px = int(s.a.x); px < int(s.b.x); ++px) {
                const bool inside = px >= x0 && px < x0 + cov.w && py >= y0 && py < y0 + cov.h;
                EXPECT_TRUE(inside) << "outside the cell";
                if (inside) cov.px[std::size_t((py - y0) * cov.w + (px - x0))] = 1;
            }
    }
    return cov;
}

}  // namespace

TEST(BlockGlyphs, NeighbouringCellsShareWholePixelEdges) {
    // Cells 8.4 points wide: the full block of cell k ends where cell k+1's begins.
    const float cw = 8.4f, ch = 17.3f;
    // At 8.4 points a cell, cell 3 ends at 33.6 where cell 4 begins. Both must snap that edge to
    // the same whole pixel, leaving no gap or overlap between them.
    for (char32_t c : {U'\u2588', U'\u2580', U'\u2500', U'\u2550'}) {
        std::vector<BlockShape> a, b;
        block_glyph_shapes(c, 3 * cw, 0, cw, ch, a);
        block_glyph_shapes(c, 4 * cw, 0, cw, ch, b);
        ASSERT_FALSE(a.empty());
        float right = 0, left = 1e9f;
        for (auto& s : a) right = std::max(right, s.b.x);
        for (auto& s : b) left = std::min(left, s.a.x);
        EXPECT_EQ(right, left) << std::hex << unsigned(c);
        EXPECT_EQ(right, std::round(right));
    }
}

// In these pictures a light line is one pixel at row or column 4, a heavy line is two pixels, a
// double line is two lines a pixel apart, and braille dots are single pixels.
TEST(BlockGlyphs, ShapesByFamily) {
    struct Case {
        char32_t c;
        const char* rows;  // an 8×8 cell, '#' covered
    } cases[] = {
        {U'\u2588', "########" "########" "########" "########" "########" "########" "########" "########"},
        {U'\u2584', "........" "........" "........" "........" "########" "########" "########" "########"},
        {U'\u258c', "####...." "####...." "####...." "####...." "####...." "####...." "####...." "####...."},
        {U'\u259a', "####...." "####...." "####...." "####...." "....####" "....####" "....####" "....####"},
        {U'\u2500', "........" "........" "........" "........" "########" "........" "........" "........"},
        {U'\u2502', "....#..." "....#..." "....#..." "....#..." "....#..." "....#..." "....#..." "....#..."},
        {U'\u250c', "........" "........" "........" "........" "....####" "....#..." "....#..." "....#..."},
        {U'\u253c', "....#..." "....#..." "....#..." "....#..." "########" "....#..." "....#..." "....#..."},
        {U'\u2501', "........" "........" "........" "########" "########" "........" "........" "........"},
        {U'\u2550', "........" "........" "........" "########" "........" "########" "........" "........"},
        {U'\u2554', "........" "........" "........" "...#####" "...#...." "...#.###" "...#.#.." "...#.#.."},
        {U'\u2801', "........" "..#....." "........" "........" "........" "........" "........" "........"},
        {U'\u28ff', "........" "..#...#." "........" "..#...#." "........" "..#...#." "........" "..#...#."},
    };
    for (const auto& c : cases) {
        const Coverage cov = cover(c.c, 0, 0, 8, 8);
        std::string got;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) got += cov.at(x, y) ? '#' : '.';
        EXPECT_EQ(got, c.rows) << std::hex << unsigned(c.c);
    }
}

TEST(BlockGlyphs, ShadesArcsAndOthers) {
    std::vector<BlockShape> s;
    // A shade is a single rectangle over the cell with partial alpha, not a pattern of pixels.
    block_glyph_shapes(U'\u2592', 0, 0, 8, 16, s);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].alpha, 0.5f);
    s.clear();
    block_glyph_shapes(U'\u256d', 0, 0, 8, 16, s);  // an arc is drawn with lines
    ASSERT_FALSE(s.empty());
    for (auto& x : s) EXPECT_GT(x.line_width, 0);
    s.clear();
    block_glyph_shapes(U'a', 0, 0, 8, 16, s);
    EXPECT_TRUE(s.empty());
    // U+24FF and U+2900, the neighbours on either side, are not block glyphs, while U+28FF is.
    EXPECT_FALSE(is_block_glyph(U'\u24ff'));
    EXPECT_TRUE(is_block_glyph(U'\u28ff'));
    EXPECT_FALSE(is_block_glyph(U'\u2900'));
}
