// The frame's shortcut step: scan the keys the open windows allow, then run
// the hits in order.
#include <algorithm>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/state/app.h"
#include "app/rules/shortcuts.h"
#include "ui/widgets.h"

namespace orvane {

void App::update_open_menu(Frame& frame) {
    // The toolkit keeps which popups are open from frame to frame; one open
    // now was drawn by the last frame and takes this frame's keys.
    menu_open = !GImGui->OpenPopupStack.empty() && ImGui::GetTopMostPopupModal() == nullptr;
    if (!menu_open || !ui::key_pressed(frame.input, platform::keys::Escape)) return;
    ImGui::ClosePopupsExceptModals();
    ui::hide_key_from_widgets(platform::keys::Escape);
}

void App::keyboard_for_open_menu() {
    // The toolkit's keyboard navigation serves an open menu alone: anywhere
    // else Space or Enter would also press the button last clicked while
    // the keys go to the tab.
    ImGuiIO& io = ImGui::GetIO();
    // Navigation needs the keys the window system's backend maps; a
    // context without them (headless) goes without.
    const bool open = !GImGui->OpenPopupStack.empty() && ImGui::GetTopMostPopupModal() == nullptr &&
                      io.KeyMap[ImGuiKey_Space] >= 0;
    if (open) io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    else io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
}

void App::update_shortcuts(Frame& frame) {
    ShortcutGate gate;
    gate.palette_open = palette.has_value();
    gate.settings_open = settings_open;
    gate.rename_open = rename.has_value();
    gate.confirm_open = !pending_confirm.is_none() || confirm_claude_update;
    gate.menu_open = menu_open;
    // The window system names the keys in the user's layout (nullptr for
    // every key while it is not up).
    ShortcutScan scan = scan_shortcuts(frame.input, gate, glfwGetKeyName);
    if (scan.close_palette) palette.reset();
    for (ShortcutHit hit : scan.hits) {
        // A RenameTab earlier in this frame already opened the field.
        if (hit.action == Action::RenameTab && rename) continue;
        if (hit.action == Action::GoToTab && hit.argument == kLastTabArgument) hit.argument = tab_count() - 1;
        run_action(frame, hit.action, hit.argument);
    }
    if (tab_count() > 0) active_tab = std::min(active_tab, tab_count() - 1);
}

}  // namespace orvane
