// The toast: a few lines at the bottom of the window, above every window and
// dialog, for 2.5 s from the first frame that draws it.
#include <algorithm>

#include <imgui.h>

#include "app/state/app.h"
#include "app/rules/frame_rules.h"
#include "ui/text_fit.h"
#include "ui/widgets.h"

namespace orvane {
namespace {

constexpr std::size_t kToastLines = 3;
constexpr float kToastWidest = 640;

}  // namespace

void App::update_toast(Frame& frame) {
    if (!toast) return;
    if (!toast->drawn) {
        toast->shown_at = frame.now;
        toast->drawn = true;
    }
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
    if (ImGui::Begin("##toast", nullptr, flags)) {
        // A long message wraps inside the window, 24 px from either edge and
        // no wider than a line that reads easily, in lines of even length.
        const float room =
            std::clamp(vp->Size.x - 48.0f - 2 * ImGui::GetStyle().WindowPadding.x, 40.0f, kToastWidest);
        for (const std::string& line : ui::wrap_text_evenly(toast->text, room, kToastLines, ui::label_width))
            ui::label(line);
    }
    ImGui::End();
    ImGui::PopStyleColor();
    frame.request_repaint_after(kToastRepaint);
}

}  // namespace orvane
