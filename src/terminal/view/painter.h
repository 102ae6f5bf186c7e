// What the terminal view paints with: filled and stroked rectangles, lines
// and text. The toolkit's draw list is one painter; tests record the calls.
// Colours are premultiplied.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include <imgui.h>

#include "config/theme.h"
#include "terminal/engine/cell.h"
#include "terminal/fonts/font_definitions.h"

namespace orvane::view {

class Painter {
public:
    virtual ~Painter() = default;
    virtual void fill_rect(ImVec2 min, ImVec2 max, Rgba color, float rounding) = 0;
    // An outline drawn inside the rectangle.
    virtual void stroke_rect(ImVec2 min, ImVec2 max, Rgba color, float width) = 0;
    virtual void line(ImVec2 a, ImVec2 b, Rgba color, float width) = 0;
    // Grid text: chars[i] is drawn in the cell cells[i] cells right of pos
    // (zero-width characters share their base's cell); cell_cells is how
    // many cells each cell's glyph may fill (2 for wide characters). On a
    // double-width line the glyphs are twice as wide (cell_width is the
    // doubled one); on a double-height line they are twice as tall and only
    // the half that belongs to the row at pos shows.
    virtual void grid_text(ImVec2 pos, std::span<const char32_t> chars, std::span<const std::uint16_t> cells,
                           float cell_width, int cell_cells, Rgba color, fonts::Family family, float size,
                           term::LineSize line) = 0;
    // Free text on one line, top-left corner at pos.
    virtual ImVec2 text_size(std::string_view text, fonts::Family family, float size) = 0;
    virtual void text(ImVec2 pos, std::string_view text, Rgba color, fonts::Family family, float size) = 0;
    // Everything asked for so far is on screen before what comes next.
    virtual void flush() {}
};

}  // namespace orvane::view
