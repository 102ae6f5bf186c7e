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

void ImGuiPainter::add_glyph(const fonts::Glyph& g, ImVec2 pen, Rgba color) {
    if (!g.visible) return;
    // Whole pixels keep the glyphs sharp.
    const float x = std::floor(pen.x + 0.5f) + g.offset.x;
    const float y = std::floor(pen.y + 0.5f) + g.offset.y;
    ImU32 c = g.colour ? IM_COL32(255, 255, 255, color.a) : col(color);
    Batch* batch = nullptr;
    for (auto& b : batches_)
        if (b.texture == g.texture) batch = &b;
    if (!batch) {
        batches_.push_back({g.texture, {}});
        batch = &batches_.back();
        batch->quads.reserve(1024);
    }
    batch->quads.push_back({ImVec2(x, y), ImVec2(x + g.size.x, y + g.size.y), g.uv0, g.uv1, c});
}

void ImGuiPainter::grid_text(ImVec2 pos, std::span<const char32_t> chars, std::span<const std::uint16_t> cells,
                             float cell_width, int cell_cells, Rgba color, fonts::Family family, float size) {
    const float ascent = glyphs_.metrics(fonts::Family::Monospace, size).ascent;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const fonts::Glyph& g = glyphs_.glyph(family, chars[i], size, cell_cells);
        float x = pos.x + static_cast<float>(cells[i]) * cell_width;
        // A wide glyph narrower than its two cells sits in their middle.
        const float room = cell_width * static_cast<float>(cell_cells);
        if (cell_cells > 1 && g.advance > 0 && g.advance < room) x += (room - g.advance) / 2;
        add_glyph(g, ImVec2(x, pos.y + ascent), color);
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
