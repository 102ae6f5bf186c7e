#include "terminal/view/imgui_painter.h"

#include <cmath>

#include "config/utf8.h"

namespace orvane::view {
namespace {

ImU32 col(Rgba c) { return to_im_col32(c); }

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

}  // namespace

void ImGuiPainter::fill_rect(ImVec2 min, ImVec2 max, Rgba color, float rounding) {
    if (color.a == 0) return;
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
    // Whole pixels keep the glyphs sharp.
    const float x = std::floor(pen.x + 0.5f) + g.offset.x;
    float y0 = std::floor(pen.y + 0.5f) + g.offset.y * y_scale, y1 = y0 + g.size.y * y_scale;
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
    batch->quads.push_back({ImVec2(x, y0), ImVec2(x + g.size.x, y1), uv0, uv1, c});
}

void ImGuiPainter::grid_text(ImVec2 pos, std::span<const char32_t> chars, std::span<const std::uint16_t> cells,
                             float cell_width, int cell_cells, Rgba color, fonts::Family family, float size,
                             term::LineSize line) {
    const fonts::CellMetrics row = glyphs_.metrics(fonts::Family::Monospace, size);
    const bool tall = line == term::LineSize::DoubleHeightTop || line == term::LineSize::DoubleHeightBottom;
    // A double-height line is drawn at twice the size across two rows; a
    // double-width one at twice the size pressed to half the height, which
    // keeps stems sharp where stretching would blur them.
    const bool wide_line = line == term::LineSize::DoubleWidth;
    const float glyph_size = line == term::LineSize::Single ? size : 2 * size;
    const float y_scale = wide_line ? 0.5f : 1.0f;
    const float top = line == term::LineSize::DoubleHeightBottom ? pos.y - row.cell_height : pos.y;
    const float ascent = tall ? glyphs_.metrics(fonts::Family::Monospace, glyph_size).ascent : row.ascent;
    const float clip_top = tall ? pos.y : -1e30f, clip_bottom = tall ? pos.y + row.cell_height : 1e30f;
    float base_x = pos.x, base_advance = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const fonts::Glyph& g = glyphs_.glyph(family, chars[i], glyph_size, cell_cells);
        float x;
        if (i > 0 && cells[i] == cells[i - 1]) {
            // A zero-width character follows its base: the font places it
            // from the pen after the base's advance.
            x = base_x + base_advance;
        } else {
            x = pos.x + static_cast<float>(cells[i]) * cell_width;
            // A wide glyph narrower than its two cells sits in their middle.
            const float room = cell_width * static_cast<float>(cell_cells);
            const float advance = g.advance;
            if (cell_cells > 1 && advance > 0 && advance < room) x += (room - advance) / 2;
            base_x = x;
            base_advance = advance;
        }
        add_glyph(g, ImVec2(x, top + ascent), color, y_scale, clip_top, clip_bottom);
    }
}

ImVec2 ImGuiPainter::text_size(std::string_view text, fonts::Family family, float size) {
    float w = 0;
    each_code_point(text, [&](char32_t cp) { w += glyphs_.glyph(family, cp, size, 0).advance; });
    return ImVec2(w, glyphs_.metrics(family, size).cell_height);
}

void ImGuiPainter::text(ImVec2 pos, std::string_view text, Rgba color, fonts::Family family, float size) {
    const float ascent = glyphs_.metrics(family, size).ascent;
    float x = pos.x;
    each_code_point(text, [&](char32_t cp) {
        const fonts::Glyph& g = glyphs_.glyph(family, cp, size, 0);
        add_glyph(g, ImVec2(x, pos.y + ascent), color);
        x += g.advance;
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
