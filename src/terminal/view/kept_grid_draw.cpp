/*
 * Records what one grid painting adds to a draw list (commands, vertices and indices) and replays
 * those copies in later frames while nothing that painting reads has changed. Call begin() before
 * painting and end() after it: end() copies everything added since begin() with offsets made
 * relative to the recording's start. Next frame, if shows() finds the same painting, parameters,
 * glyphs value and scale, replay() appends the copies in place of painting again. A recording is
 * kept only when each callback in it is a clear and no command's vertices start before it.
 */
#include "terminal/view/kept_grid_draw.h"

#include <algorithm>

namespace orvane::view {
namespace {

bool same(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

// Coordinates compare exactly, so a rectangle moved by any fraction of a point counts as a change.
bool same(const BackgroundRect& a, const BackgroundRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.color == b.color;
}

bool same(const TextRun& a, const TextRun& b) {
    return same(a.pos, b.pos) && a.first == b.first && a.count == b.count && a.cells == b.cells &&
           a.color == b.color && a.style == b.style && a.wide == b.wide && a.line == b.line;
}

template <class T>
bool same_list(const std::vector<T>& a, const std::vector<T>& b) {
    // The four-iterator form also returns false when the lists differ in length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const T& x, const T& y) { return same(x, y); });
}

bool same(const Palette& a, const Palette& b) {
    return a.ansi == b.ansi && a.background == b.background && a.foreground == b.foreground && a.panel == b.panel &&
           a.surface == b.surface && a.muted == b.muted && a.accent == b.accent && a.accent_alt == b.accent_alt &&
           a.success == b.success && a.danger == b.danger && a.warning == b.warning && a.selection == b.selection;
}

// The next commands start from a vertex offset of their own, so that
// commands before and after them never share an index base.
void start_vertex_base(ImDrawList* list) {
    // Indices added from here count from zero at the current end of the vertex buffer, and
    // AddDrawCmd opens a command carrying that base; without it, recorded indices would point at
    // vertices from before the recording.
    list->_CmdHeader.VtxOffset = static_cast<unsigned>(list->VtxBuffer.Size);
    list->_VtxCurrentIdx = 0;
    list->AddDrawCmd();
}

}  // namespace

bool same_painting(const GridPaint& a, const PaintParams& pa, const GridPaint& b, const PaintParams& pb) {
    // With no palette on either side the paintings count as different, so nothing kept is reused.
    if (!pa.palette || !pb.palette) return false;
    // Only what painting reads: the cells' runs and rectangles, the cursor,
    // the unsent marker and the exit note, and the view's parameters.
    return same_list(a.backgrounds, b.backgrounds) && same_list(a.runs, b.runs) && a.chars == b.chars &&
           a.char_cell == b.char_cell && a.modes.show_cursor == b.modes.show_cursor &&
           a.display_offset == b.display_offset && a.cursor.point == b.cursor.point &&
           a.cursor.shape == b.cursor.shape && a.cursor_line == b.cursor_line &&
           a.unsent_chars == b.unsent_chars && a.running == b.running && same(pa.rect_min, pb.rect_min) &&
           same(pa.rect_max, pb.rect_max) && same(pa.geometry.origin, pb.geometry.origin) &&
           pa.geometry.cw == pb.geometry.cw && pa.geometry.ch == pb.geometry.ch && same(*pa.palette, *pb.palette) &&
           pa.background_opacity == pb.background_opacity && pa.font_size == pb.font_size &&
           pa.window_focused == pb.window_focused && pa.reverse_video == pb.reverse_video;
}

bool KeptGridDraw::usable() {
    // Replay moves each command's VtxOffset, which only works when the renderer honours it.
    return ImGui::GetCurrentContext() &&
           (ImGui::GetIO().BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset) != 0;
}

bool KeptGridDraw::shows(const GridPaint& paint, const PaintParams& params, std::uint64_t glyphs, float scale) const {
    return valid_ && glyphs == glyphs_ && scale == scale_ && same_painting(paint, params, paint_, params_);
}

void KeptGridDraw::begin(ImDrawList* list) {
    // Cleared first so that a recording that turns out unkeepable leaves nothing stale to replay.
    valid_ = false;
    start_vertex_base(list);
    // The command start_vertex_base just opened is the first one of the recording.
    cmd_start_ = list->CmdBuffer.Size - 1;
    vtx_start_ = list->VtxBuffer.Size;
    idx_start_ = list->IdxBuffer.Size;
}

void KeptGridDraw::end(ImDrawList* list, const GridPaint& paint, const PaintParams& params, std::uint64_t glyphs,
                       float scale) {
    cmds_.clear();
    fills_.clear();
    bool keepable = list->CmdBuffer.Size > cmd_start_;
    for (int i = cmd_start_; keepable && i < list->CmdBuffer.Size; ++i) {
        ImDrawCmd c = list->CmdBuffer[i];
        if (c.UserCallback) {
            // Only clears can be kept: their data is copied here.
            if (c.UserCallback != cleared_fill_callback()) keepable = false;
            else c.UserCallbackData = &fills_.emplace_back(*static_cast<const ClearedFill*>(c.UserCallbackData));
        } else if (static_cast<int>(c.VtxOffset) < vtx_start_) {
            keepable = false;  // indices reaching before the recording
        }
        // Made relative to the recording, e.g. with vtx_start_ 1000, VtxOffset 1200 is kept as
        // 200; replay into a list holding 500 vertices puts it at 700.
        c.VtxOffset -= static_cast<unsigned>(vtx_start_);
        c.IdxOffset -= static_cast<unsigned>(idx_start_);
        cmds_.push_back(c);
    }
    // Copied even when unkeepable; valid_ stays false then, so they are never replayed.
    vtx_.assign(list->VtxBuffer.Data + vtx_start_, list->VtxBuffer.Data + list->VtxBuffer.Size);
    idx_.assign(list->IdxBuffer.Data + idx_start_, list->IdxBuffer.Data + list->IdxBuffer.Size);
    // What follows in the list joins none of the kept commands.
    start_vertex_base(list);
    if (!keepable) return;
    // The painting is stored only now, so shows() compares against a recording that was actually
    // kept.
    paint_ = paint;
    params_ = params;
    glyphs_ = glyphs;
    scale_ = scale;
    valid_ = true;
}

void KeptGridDraw::replay(ImDrawList* list) const {
    start_vertex_base(list);
    const auto vtx_base = static_cast<unsigned>(list->VtxBuffer.Size);
    const auto idx_base = static_cast<unsigned>(list->IdxBuffer.Size);
    list->VtxBuffer.resize(list->VtxBuffer.Size + static_cast<int>(vtx_.size()));
    std::copy(vtx_.begin(), vtx_.end(), list->VtxBuffer.Data + vtx_base);
    list->IdxBuffer.resize(list->IdxBuffer.Size + static_cast<int>(idx_.size()));
    std::copy(idx_.begin(), idx_.end(), list->IdxBuffer.Data + idx_base);
    list->CmdBuffer.pop_back();  // the empty command start_vertex_base added
    for (ImDrawCmd c : cmds_) {
        c.VtxOffset += vtx_base;
        c.IdxOffset += idx_base;
        list->CmdBuffer.push_back(c);
    }
    // The write pointers must follow the resized buffers, or the next primitives would be written
    // over the replayed ones.
    list->_VtxWritePtr = list->VtxBuffer.Data + list->VtxBuffer.Size;
    list->_IdxWritePtr = list->IdxBuffer.Data + list->IdxBuffer.Size;
    // As in end(), commands added after the replay get a vertex base of their own.
    start_vertex_base(list);
}

}  // namespace orvane::view
