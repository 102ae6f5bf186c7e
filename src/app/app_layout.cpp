// The frame steps that lay out the window: shortcuts, panels, the terminal
// view and the windows over them.
#include <algorithm>

#include <imgui.h>

#include "app/app.h"
#include "app/command_table.h"
#include "app/palette_model.h"
#include "app/shortcuts.h"
#include "integration/autostart.h"
#include "ui/settings_window.h"

#include <imgui.h>

#include "terminal/view/terminal_view.h"

namespace orvane {

// Shortcuts may close or add tabs. Afterwards active_tab is clamped to the last index: with 3 tabs
// and active_tab 2, closing one leaves active_tab 1. With no tabs it stays as it was.
void App::update_shortcuts(Frame& frame) {
    dispatch_shortcuts(*this, frame);
    if (tab_count() > 0) active_tab = std::min(active_tab, tab_count() - 1);
}

void App::update_central_area(Frame& frame) {
    // This guard comes first because tabs[active_tab] is indexed below.
    if (tabs.empty() || active_tab >= tabs.size()) return;
    const float left = central_left;
    // While central_right is not past central_left (for example, both 0 before the panels are laid
    // out), the view reaches the window's right edge.
    const float right = central_right > central_left ? central_right : frame.width;
    ImGui::SetNextWindowPos(ImVec2(left, 0));
    // Each side is held to at least one pixel.
    ImGui::SetNextWindowSize(ImVec2(std::max(right - left, 1.0f), std::max(frame.height, 1.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##central", nullptr, flags)) {
        // The terminal takes keys only while no confirm dialog, rename, palette, settings window
        // or focused diff window wants them.
        const bool keyboard =
            pending_confirm.is_none() && !rename && !palette && !settings_open && !diff_window_focused;
        view::TerminalViewContext ctx{tabs[active_tab],
                                      ImVec2(left, 0),
                                      ImVec2(right, frame.height),
                                      current_palette(),
                                      config.font_size,
                                      config.background_opacity,
                                      window_focused,
                                      keyboard,
                                      tab_runs_claude(active_tab),
                                      scroll_carry,
                                      &view::system_clipboard(),
                                      frame.input,
                                      frame.now};
        view::terminal_view(ctx);
    }
    // End runs even when Begin returned false, as the toolkit requires. The pop of 2 matches the
    // two style pushes.
    ImGui::End();
    ImGui::PopStyleVar(2);
}

void App::update_command_palette(Frame& frame) { run_command_palette(*this, frame); }

void App::update_settings_window(Frame& frame) {
    if (!settings_open) return;
    ui::SettingsContext ctx;
    ctx.backdrop_failed = &backdrop_failed;
    ctx.release = release_badge();
    ctx.update_host = update_service_host();
    ctx.set_launch_at_sign_in = set_launch_at_sign_in;
    std::optional<std::string> notice;
    // The settings window may fill this notice; it is shown as a toast after the window returns.
    ctx.notice = &notice;
    ui::SettingsOutcome outcome;
    const bool closed = ui::show_settings_window(config, outcome, ctx, frame.input);
    if (notice) show_toast(std::move(*notice));
    if (outcome.install_requested) install_latest_release();
    // A palette change switches the active palette and its visuals, and counts as a change so that
    // it is saved.
    if (outcome.palette_changed) {
        set_active_palette(palette_index_for_name(config.palette));
        apply_palette_visuals(ImGui::GetCurrentContext());
        outcome.changed = true;
    }
    if (outcome.changed) mark_dirty(frame.now);
    if (closed) settings_open = false;
}

}  // namespace orvane
