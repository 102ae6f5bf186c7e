// The grid's draw commands of the last frame, kept so that a frame in which
// nothing the grid paints changed (one drawn for the tab list's pulsing
// badges, or for output in another tab) appends them again instead of
// painting every run and glyph anew.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include <imgui.h>

#include "terminal/view/grid_paint.h"
#include "terminal/view/imgui_painter.h"

namespace orvane::view {

// Whether painting `a` with `pa` draws what painting `b` with `pb` draws.
bool same_painting(const GridPaint& a, const PaintParams& pa, const GridPaint& b, const PaintParams& pb);

class KeptGridDraw {
public:
    // Whether the kept commands show `paint` with `params`, its glyphs drawn
    // from `glyphs` at `scale`.
    bool shows(const GridPaint& paint, const PaintParams& params, std::uint64_t glyphs, float scale) const;

    // Recording: what is added to `list` between begin and end becomes the
    // kept commands, shown as `paint` with `params`.
    void begin(ImDrawList* list);
    void end(ImDrawList* list, const GridPaint& paint, const PaintParams& params, std::uint64_t glyphs, float scale);

    // Appends the kept commands to `list`.
    void replay(ImDrawList* list) const;

    void forget() { valid_ = false; }

    // Whether a list can take commands with their own vertex offset, which
    // recording and replaying need (the renderer says so).
    static bool usable();

private:
    GridPaint paint_;
    PaintParams params_;
    std::uint64_t glyphs_ = 0;
    float scale_ = 0;
    bool valid_ = false;
    int cmd_start_ = 0, vtx_start_ = 0, idx_start_ = 0;
    std::vector<ImDrawCmd> cmds_;  // offsets relative to the kept vertices and indices
    std::vector<ImDrawVert> vtx_;
    std::vector<ImDrawIdx> idx_;
    std::deque<ClearedFill> fills_;  // what the kept clear commands point at
};

}  // namespace orvane::view
