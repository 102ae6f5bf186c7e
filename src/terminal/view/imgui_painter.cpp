#include "terminal/view/imgui_painter.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "config/utf8.h"
#include "terminal/fonts/display_scale.h"

namespace orvane::view {
namespace {

ImU32 col(Rgba c) { return to_im_col32(c); }

// An opaque rectangle at least this large (in square points) is filled by
// the graphics pipeline's clear, cut to the rectangle, instead of a blended
// textured quad: under a software renderer the quad costs several
// milliseconds a frame for the view's background alone, the clear a
// fraction of that. Smaller rectangles stay in the draw list's batches.
constexpr float kClearedArea = 128 * 128;

// The fills of the frame being built; they must outlive its rendering, so
// the storage is dropped only when the next frame adds its first fill.
ClearedFill& keep_fill(const ClearedFill& fill) {
    static std::deque<ClearedFill> fills;
    static int frame = -1;
    if (ImGui::GetFrameCount() != frame) {
        fills.clear();
        frame = ImGui::GetFrameCount();
    }
    return fills.emplace_back(fill);
}

// Decodes valid UTF-8; an invalid byte becomes U+FFFD.
template <class F>
void each_code_point(std::string_view s, F&& f) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8::sequence_length(s, i);
        if (n == 0) {
            f(U'\uFFFD');
            ++i;
            continue;
        }
        const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
        char32_t cp = n == 1 ? b(0)
                    : n == 2 ? ((b(0) & 0x1F) << 6) | (b(1) & 0x3F)
                    : n == 3 ? ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)
                             : ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        f(cp);
        i += n;
    }
}

// Run by the renderer in the fill's place in the draw order.
void clear_fill(const ImDrawList*, const ImDrawCmd* cmd) {
    const auto& f = *static_cast<const ClearedFill*>(cmd->UserCallbackData);
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    const std::optional<PixelRect> r =
        cleared_pixels(f.min, f.max, cmd->ClipRect, data->DisplayPos, data->DisplaySize, data->FramebufferScale);
    if (!r) return;
    glScissor(r->x, r->y, r->width, r->height);
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(col(f.color));
    glClearColor(c.x, c.y, c.z, c.w);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

ImDrawCallback cleared_fill_callback() { return clear_fill; }

std::optional<PixelRect> cleared_pixels(ImVec2 min, ImVec2 max, ImVec4 clip, ImVec2 display_pos, ImVec2 display_size,
                                        ImVec2 scale) {
    // A quad covers the pixels whose centres it contains.
    const auto px = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
    // The clip rectangle as the renderer's scissor truncates it.
    const auto clip_px = [](float v) { return static_cast<int>(v); };
    const int x0 = std::max(clip_px((clip.x - display_pos.x) * scale.x), px((min.x - display_pos.x) * scale.x));
    const int y0 = std::max(clip_px((clip.y - display_pos.y) * scale.y), px((min.y - display_pos.y) * scale.y));
    const int x1 = std::min(clip_px((clip.z - display_pos.x) * scale.x), px((max.x - display_pos.x) * scale.x));
    const int y1 = std::min(clip_px((clip.w - display_pos.y) * scale.y), px((max.y - display_pos.y) * scale.y));
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    const int fb_height = static_cast<int>(display_size.y * scale.y);
    return PixelRect{x0, fb_height - y1, x1 - x0, y1 - y0};
}

void ImGuiPainter::fill_rect(ImVec2 min, ImVec2 max, Rgba color, float rounding) {
    if (color.a == 0) return;
    if (color.a == 255 && rounding <= 0 && (max.x - min.x) * (max.y - min.y) >= kClearedArea) {
        list_->AddCallback(clear_fill, &keep_fill({min, max, color}));
        return;
    }
    list_->AddRectFilled(min, max, col(color), rounding);
}

void ImGuiPainter::stroke_rect(ImVec2 min, ImVec2 max, Rgba color, float width) {
    const float h = width / 2;
    list_->AddRect(ImVec2(min.x + h, min.y + h), ImVec2(max.x - h, max.y - h), col(color), 0, 0, width);
}

void ImGuiPainter::line(ImVec2 a, ImVec2 b, Rgba color, float width) { lines_.push_back({a, b, col(color), width}); }

void ImGuiPainter::add_glyph(const fonts::Glyph& g, ImVec2 pen, Rgba color, float y_scale, float clip_top,
                             float clip_bottom) {
    if (!g.visible) return;
    // Whole pixels keep the glyphs sharp; the glyph's own sizes are pixels.
    const float k = scale_;
    const float x = fonts::snap_to_pixel(pen.x, k) + g.offset.x / k;
    float y0 = fonts::snap_to_pixel(pen.y, k) + g.offset.y * y_scale / k, y1 = y0 + g.size.y * y_scale / k;
    ImVec2 uv0 = g.uv0, uv1 = g.uv1;
    if (y0 < clip_top || y1 > clip_bottom) {
        const float h = y1 - y0, dv = g.uv1.y - g.uv0.y;
        if (h <= 0) return;
        if (y0 < clip_top) {
            uv0.y += (clip_top - y0) / h * dv;
            y0 = clip_top;
        }
        if (y1 > clip_bottom) {
            uv1.y -= (y1 - clip_bottom) / h * dv;
            y1 = clip_bottom;
        }
        if (y1 <= y0) return;
    }
    ImU32 c = g.colour ? IM_COL32(255, 255, 255, color.a) : col(color);
    Batch* batch = nullptr;
    for (auto& b : batches_)
        if (b.texture == g.texture) batch = &b;
    if (!batch) {
        batches_.push_back({g.texture, {}});
        batch = &batches_.back();
        batch->quads.reserve(1024);
    }
    batch->quads.push_back({ImVec2(x, y0), ImVec2(x + g.size.x / k, y1), uv0, uv1, c});
}

void ImGuiPainter::grid_text(ImVec2 pos, std::span<const char32_t> chars, std::span<const std::uint16_t> cells,
                             float cell_width, int cell_cells, Rgba color, fonts::Family family, float size,
                             term::LineSize line) {
    const fonts::CellMetrics row = fonts::metrics_in_points(glyphs_, fonts::Family::Monospace, size, scale_);
    const bool tall = line == term::LineSize::DoubleHeightTop || line == term::LineSize::DoubleHeightBottom;
    // A double-height line is drawn at twice the size across two rows; a
    // double-width one at twice the size pressed to half the height, which
    // keeps stems sharp where stretching would blur them.
    const bool wide_line = line == term::LineSize::DoubleWidth;
    const float glyph_size = line == term::LineSize::Single ? size : 2 * size;
    const float y_scale = wide_line ? 0.5f : 1.0f;
    const float top = line == term::LineSize::DoubleHeightBottom ? pos.y - row.cell_height : pos.y;
    const float ascent =
        tall ? fonts::metrics_in_points(glyphs_, fonts::Family::Monospace, glyph_size, scale_).ascent : row.ascent;
    const float clip_top = tall ? pos.y : -1e30f, clip_bottom = tall ? pos.y + row.cell_height : 1e30f;
    float base_x = pos.x, base_advance = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const fonts::Glyph& g = glyphs_.glyph(family, chars[i], glyph_size * scale_, cell_cells);
        float x;
        if (i > 0 && cells[i] == cells[i - 1]) {
            // A zero-width character follows its base: the font places it
            // from the pen after the base's advance.
            x = base_x + base_advance;
        } else {
            x = pos.x + static_cast<float>(cells[i]) * cell_width;
            // A wide glyph narrower than its two cells sits in their middle.
            const float room = cell_width * static_cast<float>(cell_cells);
            const float advance = g.advance / scale_;
            if (cell_cells > 1 && advance > 0 && advance < room) x += (room - advance) / 2;
            base_x = x;
            base_advance = advance;
        }
        add_glyph(g, ImVec2(x, top + ascent), color, y_scale, clip_top, clip_bottom);
    }
}

ImVec2 ImGuiPainter::text_size(std::string_view text, fonts::Family family, float size) {
    float w = 0;
    each_code_point(text, [&](char32_t cp) { w += glyphs_.glyph(family, cp, size * scale_, 0).advance; });
    return ImVec2(w / scale_, fonts::metrics_in_points(glyphs_, family, size, scale_).cell_height);
}

void ImGuiPainter::text(ImVec2 pos, std::string_view text, Rgba color, fonts::Family family, float size) {
    const float ascent = fonts::metrics_in_points(glyphs_, family, size, scale_).ascent;
    float x = pos.x;
    each_code_point(text, [&](char32_t cp) {
        const fonts::Glyph& g = glyphs_.glyph(family, cp, size * scale_, 0);
        add_glyph(g, ImVec2(x, pos.y + ascent), color);
        x += g.advance / scale_;
    });
    flush();
}

void ImGuiPainter::flush() {
    for (auto& b : batches_) {
        if (b.quads.empty()) continue;
        list_->PushTextureID(b.texture);
        // In pieces, so no piece outgrows the 16-bit indices of one draw command.
        constexpr std::size_t kPiece = 8192;
        for (std::size_t at = 0; at < b.quads.size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, b.quads.size() - at);
            list_->PrimReserve(static_cast<int>(n) * 6, static_cast<int>(n) * 4);
            for (std::size_t k = at; k < at + n; ++k) {
                const Quad& q = b.quads[k];
                list_->PrimRectUV(q.a, q.b, q.uv0, q.uv1, q.color);
            }
        }
        list_->PopTextureID();
        b.quads.clear();
    }
    for (const Line& l : lines_) list_->AddLine(l.a, l.b, l.color, l.width);
    lines_.clear();
}

}  // namespace orvane::view
