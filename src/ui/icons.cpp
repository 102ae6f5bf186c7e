#include "ui/icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void arrow_head(ImDrawList* dl, ImVec2 tip, float dx, float dy, float s, ImU32 col) {
    // A filled triangle pointing along (dx, dy).
    const ImVec2 back(tip.x - dx * s, tip.y - dy * s);
    const ImVec2 side(-dy * s * 0.6f, dx * s * 0.6f);
    dl->AddTriangleFilled(tip, ImVec2(back.x + side.x, back.y + side.y), ImVec2(back.x - side.x, back.y - side.y), col);
}

}  // namespace

void paint_icon(ImDrawList* dl, Icon icon, ImVec2 c, float size, ImU32 col) {
    const float r = size * 0.5f;
    const float stroke = std::max(1.5f, size * 0.13f);
    // A point at (x, y) half-sizes from the centre.
    auto at = [&](float x, float y) { return ImVec2(c.x + x * r, c.y + y * r); };
    switch (icon) {
    case Icon::Plus:
        dl->AddLine(at(-1, 0), at(1, 0), col, stroke);
        dl->AddLine(at(0, -1), at(0, 1), col, stroke);
        break;
    case Icon::Gear: {
        // Eight teeth around a ring.
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * kPi / 4;
            const float x = std::cos(a), y = std::sin(a);
            dl->AddLine(at(x * 0.55f, y * 0.55f), at(x, y), col, stroke * 1.1f);
        }
        dl->AddCircle(c, r * 0.6f, col, 16, stroke);
        break;
    }
    case Icon::Release:
        dl->AddLine(at(0, 1), at(0, -0.2f), col, stroke);
        arrow_head(dl, at(0, -1), 0, -1, r * 0.9f, col);
        break;
    case Icon::Refresh: {
        // Three quarters of a circle and the head at its end, the stroke
        // reaching the icon's edge.
        const float a0 = -kPi * 0.35f, a1 = a0 + kPi * 1.5f, ring = r - stroke * 0.5f;
        dl->PathArcTo(c, ring, a0, a1, 20);
        dl->PathStroke(col, 0, stroke);
        const ImVec2 end(c.x + std::cos(a1) * ring, c.y + std::sin(a1) * ring);
        arrow_head(dl, ImVec2(end.x + std::cos(a1 + kPi / 2) * r * 0.35f, end.y + std::sin(a1 + kPi / 2) * r * 0.35f),
                   std::cos(a1 + kPi / 2), std::sin(a1 + kPi / 2), r * 0.6f, col);
        break;
    }
    case Icon::ImportExport:
        dl->AddLine(at(-0.45f, 1), at(-0.45f, -0.3f), col, stroke);
        arrow_head(dl, at(-0.45f, -1), 0, -1, r * 0.75f, col);
        dl->AddLine(at(0.45f, -1), at(0.45f, 0.3f), col, stroke);
        arrow_head(dl, at(0.45f, 1), 0, 1, r * 0.75f, col);
        break;
    case Icon::Branch: {
        // A trunk between two commits and a branch curving off it to a third.
        const float dot = std::max(1.6f, r * 0.27f), line = std::max(1.2f, size * 0.11f);
        const ImVec2 top = at(-0.45f, -1 + 0.27f), bottom = at(-0.45f, 1 - 0.27f), side = at(0.5f, -0.55f);
        dl->AddLine(top, bottom, col, line);
        dl->AddBezierCubic(side, at(0.5f, 0.1f), at(-0.45f, -0.05f), at(-0.45f, 0.45f), col, line, 12);
        for (ImVec2 p : {top, bottom, side}) dl->AddCircleFilled(p, dot, col, 10);
        break;
    }
    case Icon::Bolt:
        // Two blades that meet across the middle; their points reach a
        // little less far than capitals, whose strokes are blunt.
        dl->AddTriangleFilled(at(0.32f, -0.88f), at(-0.55f, 0.12f), at(0.16f, 0.12f), col);
        dl->AddTriangleFilled(at(-0.32f, 0.88f), at(0.55f, -0.12f), at(-0.16f, -0.12f), col);
        break;
    case Icon::Bell:
        // A dome on straight sides, its rim, the knob and the clapper.
        dl->AddCircleFilled(at(0, -0.2f), r * 0.5f, col, 16);
        dl->AddRectFilled(at(-0.5f, -0.2f), at(0.5f, 0.4f), col);
        dl->AddRectFilled(at(-0.75f, 0.35f), at(0.75f, 0.58f), col, r * 0.1f);
        dl->AddCircleFilled(at(0, -0.8f), r * 0.14f, col, 8);
        dl->AddCircleFilled(at(0, 0.78f), r * 0.2f, col, 8);
        break;
    }
}

namespace {

// The current font's capital H, if it has one.
const ImFontGlyph* capital(const ImFont*& font) {
    font = ImGui::GetFont();
    return font && font->FontSize > 0 ? font->FindGlyphNoFallback('H') : nullptr;
}

}  // namespace

float icon_size_beside_text(float text_size) {
    const ImFont* font = nullptr;
    const ImFontGlyph* h = capital(font);
    // Without the glyph, the usual share of capitals in a line's height.
    if (!h) return text_size * 0.52f;
    return (h->Y1 - h->Y0) * text_size / font->FontSize;
}

float capitals_middle(float text_size) {
    const ImFont* font = nullptr;
    const ImFontGlyph* h = capital(font);
    if (!h) return text_size * 0.45f;
    return (h->Y0 + h->Y1) * 0.5f * text_size / font->FontSize;
}

}  // namespace orvane::ui
