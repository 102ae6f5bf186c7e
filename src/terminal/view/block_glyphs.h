// Box drawing (U+2500-U+257F), block elements (U+2580-U+259F) and braille
// (U+2800-U+28FF) drawn from rectangles and lines sized to the cell, so that
// neighbouring cells tile without seams whatever the cell size.
#pragma once
#include <vector>

#include <imgui.h>

namespace orvane::view {

// One piece of a drawn glyph: a filled rectangle (its colour × alpha), or a
// line of the given width.
struct BlockShape {
    ImVec2 a, b;
    float alpha = 1;
    float line_width = 0;  // 0: a rectangle from a to b
};

inline bool is_block_glyph(char32_t c) { return (c >= 0x2500 && c <= 0x259f) || (c >= 0x2800 && c <= 0x28ff); }

// The shapes of c in the cell whose top-left corner is (x, y), w by h points.
// The cell's edges are rounded to whole pixels first, so two cells side by
// side share an edge. Appends nothing when c is not a block glyph.
void block_glyph_shapes(char32_t c, float x, float y, float w, float h, std::vector<BlockShape>& out);

}  // namespace orvane::view
