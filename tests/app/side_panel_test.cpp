// The side panels' frame: popups opened inside a panel keep the toolkit's
// padding, not the panel's own margins.
#include "app/state/side_panel.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "support/headless_gui.h"

using namespace orvane;

TEST(SidePanel, TooltipsAndMenusInsideKeepTheToolkitsPadding) {
    test::HeadlessGui gui(1000, 700);
    const ImVec2 padding = ImGui::GetStyle().WindowPadding;
    for (float margin : {0.0f, 12.0f}) {  // the left panel has none, the right one 12 px left and right
        SidePanel panel;
        panel.id = "##panel";
        panel.start_width = 200;
        panel.min_width = 150;
        panel.max_width = 420;
        panel.margin_x = margin;
        ImVec2 panel_padding, tooltip, menu;
        gui.frame(
            [&] {
                side_panel(panel, 1000, 700, Rgba{6, 6, 14, 255}, [&] {
                    panel_padding = ImGui::GetCurrentWindow()->WindowPadding;
                    ImGui::BeginTooltip();
                    tooltip = ImGui::GetCurrentWindow()->WindowPadding;
                    ImGui::EndTooltip();
                    ImGui::OpenPopup("##menu");
                    if (ImGui::BeginPopup("##menu")) {
                        menu = ImGui::GetCurrentWindow()->WindowPadding;
                        ImGui::EndPopup();
                    }
                });
            },
            false);
        EXPECT_EQ(panel_padding.x, margin);
        EXPECT_EQ(panel_padding.y, 0);
        for (ImVec2 p : {tooltip, menu}) {
            EXPECT_EQ(p.x, padding.x) << margin;
            EXPECT_EQ(p.y, padding.y) << margin;
        }
    }
}

// A panel draws no resize grip in its corners, hovered or not; it is resized
// at its inner edge.
TEST(SidePanel, DrawsNoResizeGripInItsCorners) {
    test::HeadlessGui gui(1000, 700);
    ImGui::GetStyle().Colors[ImGuiCol_ResizeGrip] = ImVec4(0, 0.9f, 1, 0.2f);
    ImGui::GetStyle().Colors[ImGuiCol_ResizeGripHovered] = ImVec4(0, 0.9f, 1, 0.6f);
    const ImU32 grips[] = {ImGui::GetColorU32(ImGuiCol_ResizeGrip), ImGui::GetColorU32(ImGuiCol_ResizeGripHovered)};
    SidePanel panel;
    panel.id = "##panel";
    panel.start_width = 200;
    panel.min_width = 150;
    panel.max_width = 420;
    for (ImVec2 pointer : {ImVec2(500, 300), ImVec2(196, 696)}) {  // away, then over the bottom-right corner
        gui.pointer(pointer.x, pointer.y);
        for (int i = 0; i < 2; ++i) gui.frame([&] { side_panel(panel, 1000, 700, Rgba{6, 6, 14, 255}, [] {}); }, false);
        ImGuiWindow* w = ImGui::FindWindowByName("##panel");
        ASSERT_NE(w, nullptr);
        for (const ImDrawVert& v : w->DrawList->VtxBuffer)
            for (ImU32 grip : grips) EXPECT_NE(v.col, grip);
    }
}
