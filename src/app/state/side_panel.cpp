#include "app/state/side_panel.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace orvane {

float side_panel(const SidePanel& panel, float window_width, float window_height, Rgba fill,
                 const std::function<void()>& content) {
    ImGuiIO& io = ImGui::GetIO();
    const float width = window_width > 0 ? window_width : io.DisplaySize.x;
    const float height = window_height > 0 ? window_height : io.DisplaySize.y;
    const float start = std::clamp(panel.start_width, panel.min_width, panel.max_width);
    ImGui::SetNextWindowPos(ImVec2(panel.right_edge ? width : 0, 0), ImGuiCond_Always,
                            ImVec2(panel.right_edge ? 1.0f : 0.0f, 0));
    ImGui::SetNextWindowSize(ImVec2(start, height), ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(ImVec2(panel.min_width, height), ImVec2(panel.max_width, height));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImU32(to_im_col32(fill)));
    // A panel is resized at its inner edge, whose highlight shows it; the
    // corner grips the toolkit draws would sit as stray triangles.
    for (ImGuiCol grip : {ImGuiCol_ResizeGrip, ImGuiCol_ResizeGripHovered, ImGuiCol_ResizeGripActive})
        ImGui::PushStyleColor(grip, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(panel.margin_x, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                             ImGuiWindowFlags_NoScrollbar;
    if (!panel.scroll_with_mouse) flags |= ImGuiWindowFlags_NoScrollWithMouse;
    float shown = start;
    const bool open = ImGui::Begin(panel.id, nullptr, flags);
    // The margin, border and fill are the panel's own: the tooltips, menus
    // and popups opened inside it keep the toolkit's padding and frame.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(4);
    if (open) {
        content();
        shown = ImGui::GetWindowWidth();
    }
    ImGui::End();
    return shown;
}

bool take_panel_width(float shown, float& setting) {
    if (std::fabs(shown - setting) <= 1.0f) return false;
    setting = shown;
    return true;
}

Rgba panel_fill(Rgba panel, float opacity) {
    const float o = std::clamp(opacity, 0.0f, 1.0f);
    auto ch = [&](std::uint8_t v) {
        const float x = float(v) * o + 0.5f;
        return std::uint8_t(std::clamp(x, 0.0f, 255.0f));
    };
    return Rgba{ch(panel.r), ch(panel.g), ch(panel.b), ch(255)};
}

}  // namespace orvane
