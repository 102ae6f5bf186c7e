// The toast: one line at the bottom of the window, above every window and
// dialog, for 2.5 s.
#include <imgui.h>

#include "app/state/app.h"
#include "app/rules/frame_rules.h"
#include "ui/widgets.h"

namespace orvane {

void App::update_toast(Frame& frame) {
    if (!toast) return;
    if (!toast_visible(toast->shown_at, frame.now)) {
        toast.reset();
        return;
    }
    ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y - 24.0f),
                            ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ImU32(to_im_col32(surface_color())));
    // The tooltip layer is drawn above every window and modal.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("##toast", nullptr, flags)) ui::label(toast->text);
    ImGui::End();
    ImGui::PopStyleColor();
    frame.request_repaint_after(kToastRepaint);
}

}  // namespace orvane
