// A painter over the toolkit's draw list. Grid and free text are drawn from
// the glyph cache (glyph by glyph, at their cells), so any code point shows.
// Glyph quads and lines wait until flush(), grouped by texture, so a frame's
// text costs a few draw commands however many runs it has. Large opaque
// rectangles are cleared rather than drawn.
#pragma once
#include <optional>
#include <vector>

#include "terminal/fonts/display_scale.h"
#include "terminal/fonts/glyph_cache.h"
#include "terminal/view/painter.h"

namespace orvane::view {

// A rectangle of framebuffer pixels, from the bottom-left as the graphics
// pipeline counts them.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pixels a quad from min to max would colour inside the clip rectangle
// (left, top, right, bottom), both in the toolkit's points, on a display at
// display_pos of display_size drawn at scale pixels per point; nothing when
// none are left.
std::optional<PixelRect> cleared_pixels(ImVec2 min, ImVec2 max, ImVec4 clip, ImVec2 display_pos, ImVec2 display_size,
                                        ImVec2 scale);

// A large opaque rectangle that the renderer clears instead of drawing: the
// data of a draw command whose callback is cleared_fill_callback().
struct ClearedFill {
    ImVec2 min, max;
    Rgba color;
};
ImDrawCallback cleared_fill_callback();

class ImGuiPainter : public Painter {
public:
    // Sizes and positions are points; glyphs are rasterised at `scale`
    // pixels per point (the display scale).
    ImGuiPainter(ImDrawList* list, fonts::GlyphCache& glyphs, float scale = fonts::display_scale())
        : list_(list), glyphs_(glyphs), scale_(scale) {}
    ~ImGuiPainter() override { flush(); }

    void fill_rect(ImVec2 min, ImVec2 max, Rgba color, float rounding) override;
    void stroke_rect(ImVec2 min, ImVec2 max, Rgba color, float width) override;
    void line(ImVec2 a, ImVec2 b, Rgba color, float width) override;
    void grid_text(ImVec2 pos, std::span<const char32_t> chars, std::span<const std::uint16_t> cells, float cell_width,
                   int cell_cells, Rgba color, fonts::Family family, float size, term::LineSize line) override;
    ImVec2 text_size(std::string_view text, fonts::Family family, float size) override;
    void text(ImVec2 pos, std::string_view text, Rgba color, fonts::Family family, float size) override;
    void flush() override;

private:
    struct Quad {
        ImVec2 a, b, uv0, uv1;
        ImU32 color;
    };
    struct Batch {
        ImTextureID texture;
        std::vector<Quad> quads;
    };
    struct Line {
        ImVec2 a, b;
        ImU32 color;
        float width;
    };
    // The glyph with its pen at pen, its height times y_scale, cut to the
    // rows between clip_top and clip_bottom.
    void add_glyph(const fonts::Glyph& g, ImVec2 pen, Rgba color, float y_scale = 1, float clip_top = -1e30f,
                   float clip_bottom = 1e30f);

    ImDrawList* list_;
    fonts::GlyphCache& glyphs_;
    float scale_;
    std::vector<Batch> batches_;
    std::vector<Line> lines_;
};

}  // namespace orvane::view
