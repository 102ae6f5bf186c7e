// The frame step that lays the active tab's terminal view between the panels.
#include <algorithm>
#include <mutex>

#include <imgui.h>

#include "app/state/app.h"
#include "terminal/view/terminal_view.h"

namespace orvane {

void App::update_central_area(Frame& frame) {
    // Each tab's reader paces its repaints by whether its tab is on screen.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Every tab's flag is written under its own lock before the early return below, so with no
        // tab in range every reader sees false.
        std::lock_guard g(tabs[i].shared->lock);
        tabs[i].shared->value.shown = i == active_tab;
    }
    // Returning here, before any style push or Begin, keeps the pushes, Begin/End and pops
    // balanced.
    if (tabs.empty() || active_tab >= tabs.size()) return;
    const float left = central_left;
    // A central_right of 0 (right panel hidden) or one not past left falls back to the full frame
    // width; for example left 240, right 0 and width 1200 give a window 960 wide.
    const float right = central_right > central_left ? central_right : frame.width;
    ImGui::SetNextWindowPos(ImVec2(left, 0));
    // Clamping to 1 keeps the window size positive when the frame or area collapses to zero.
    ImGui::SetNextWindowSize(ImVec2(std::max(right - left, 1.0f), std::max(frame.height, 1.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoNav;
    // End below runs whatever Begin returns, as the toolkit requires, and the two pops match the
    // two pushes.
    if (ImGui::Begin("##central", nullptr, flags)) {
        // The view takes keys only when no confirm dialog, rename field, palette, settings window,
        // focused diff window or open menu holds them.
        const bool keyboard =
            pending_confirm.is_none() && !rename && !palette && !settings_open && !diff_window_focused && !menu_open;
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
        // What the view takes from the keyboard goes to the tab's shell.
        const std::size_t untaken = frame.input.untaken_typing();
        view::terminal_view(ctx);
        // A drop in untaken typing means the view passed keys on to the shell, so the frame awaits
        // their echo.
        if (keyboard && frame.input.untaken_typing() < untaken) frame.expect_echo();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

}  // namespace orvane
