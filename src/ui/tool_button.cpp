#include "ui/tool_button.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "terminal/fonts/interface_text.h"
#include "ui/widgets.h"

namespace orvane::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The icon's share of the button's height.
constexpr float kIconShare = 0.56f;

void arrow_head(ImDrawList* dl, ImVec2 tip, float dx, float dy, float s, ImU32 col) {
    // A filled triangle pointing along (dx, dy).
    const ImVec2 back(tip.x - dx * s, tip.y - dy * s);
    const ImVec2 side(-dy * s * 0.6f, dx * s * 0.6f);
    dl->AddTriangleFilled(tip, ImVec2(back.x + side.x, back.y + side.y), ImVec2(back.x - side.x, back.y - side.y), col);
}

}  // namespace

void paint_tool_icon(ImDrawList* dl, ToolIcon icon, ImVec2 c, float size, ImU32 col) {
    const float r = size * 0.5f;
    const float stroke = std::max(1.5f, size * 0.13f);
    switch (icon) {
    case ToolIcon::Plus:
        dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), col, stroke);
        dl->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), col, stroke);
        break;
    case ToolIcon::Gear: {
        // Eight teeth around a ring.
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * kPi / 4;
            const ImVec2 d(std::cos(a), std::sin(a));
            dl->AddLine(ImVec2(c.x + d.x * r * 0.55f, c.y + d.y * r * 0.55f), ImVec2(c.x + d.x * r, c.y + d.y * r), col,
                        stroke * 1.1f);
        }
        dl->AddCircle(c, r * 0.6f, col, 16, stroke);
        break;
    }
    case ToolIcon::Release:
        dl->AddLine(ImVec2(c.x, c.y + r), ImVec2(c.x, c.y - r * 0.2f), col, stroke);
        arrow_head(dl, ImVec2(c.x, c.y - r), 0, -1, r * 0.9f, col);
        break;
    case ToolIcon::Refresh: {
        // Three quarters of a circle and the head at its end.
        const float a0 = -kPi * 0.35f, a1 = a0 + kPi * 1.5f;
        dl->PathArcTo(c, r * 0.75f, a0, a1, 20);
        dl->PathStroke(col, 0, stroke);
        const ImVec2 end(c.x + std::cos(a1) * r * 0.75f, c.y + std::sin(a1) * r * 0.75f);
        arrow_head(dl, ImVec2(end.x + std::cos(a1 + kPi / 2) * r * 0.35f, end.y + std::sin(a1 + kPi / 2) * r * 0.35f),
                   std::cos(a1 + kPi / 2), std::sin(a1 + kPi / 2), r * 0.6f, col);
        break;
    }
    case ToolIcon::ImportExport: {
        const float x0 = c.x - r * 0.45f, x1 = c.x + r * 0.45f;
        dl->AddLine(ImVec2(x0, c.y + r), ImVec2(x0, c.y - r * 0.3f), col, stroke);
        arrow_head(dl, ImVec2(x0, c.y - r), 0, -1, r * 0.75f, col);
        dl->AddLine(ImVec2(x1, c.y - r), ImVec2(x1, c.y + r * 0.3f), col, stroke);
        arrow_head(dl, ImVec2(x1, c.y + r), 0, 1, r * 0.75f, col);
        break;
    }
    }
}

float tool_button_width(std::string_view caption) {
    const float h = ImGui::GetFrameHeight();
    if (caption.empty()) return h;
    return h + label_width(caption) + ImGui::GetStyle().FramePadding.x;
}

bool tool_button(const char* id, ToolIcon icon, Rgba color, std::string_view caption) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const float h = ImGui::GetFrameHeight();
    const bool clicked = button_frame(id, ImVec2(tool_button_width(caption), h));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // A disabled button is drawn faded, as the toolkit fades its own.
    const Rgba shown = scaled(color, st.Alpha);
    paint_tool_icon(dl, icon, ImVec2(a.x + h * 0.5f, (a.y + b.y) * 0.5f), h * kIconShare, im(shown));
    if (!caption.empty())
        paint_text_at_toolkit_size(dl, ImGui::GetFontSize(), ImVec2(a.x + h, (a.y + b.y) * 0.5f), ImVec2(0, 0.5f),
                                   shown, caption);
    return clicked;
}

}  // namespace orvane::ui
