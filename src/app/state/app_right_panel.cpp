// The right panel's host: the side panel on the right edge, the snapshot of
// the active tab it draws from, the requests it carries out after drawing,
// and the diff window it opens.
#include <thread>

#include <imgui.h>

#include "app/state/app.h"
#include "app/state/side_panel.h"
#include "platform/open_default.h"
#include "platform/process.h"
#include "platform/process_tree_kill.h"
#include "terminal/fonts/setup_fonts.h"
#include "terminal/view/clipboard.h"
#include "ui/right_panel.h"
#include "watchers/git/diff_loader.h"

namespace orvane {

namespace {

// What the panel's rows start: the URL opener, the process-tree kill of a
// port's owner, the clipboard and the diff loader.
ui::RightPanelServices right_panel_services(const platform::Repaint& repaint) {
    ui::RightPanelServices s;
    s.open_url = [](const std::string& url) { platform::open_with_default_handler(url); };
    s.kill_process_tree = [](std::uint32_t pid, std::optional<std::uint64_t> start_time) {
        platform::start_process_tree_kill(pid, start_time);
    };
    s.set_clipboard = [](const std::string& text) { view::system_clipboard().set_text(text); };
    s.start_diff = [repaint](const std::string& folder, const GitFileChange& change, DiffText text) {
        start_file_diff(folder, change.status, change.path, std::move(text), repaint);
    };
    s.mono = fonts::interface_font(fonts::Family::Monospace);
    s.mono_bold = fonts::interface_font(fonts::Family::MonoBold);
    return s;
}

}  // namespace

std::vector<ListeningPort> App::tab_ports(std::size_t i) const {
    const auto& pid = tabs[i].child_pid;
    if (!pid) return {};
    std::lock_guard g(listening_ports->lock);
    auto it = listening_ports->value.find(*pid);
    return it == listening_ports->value.end() ? std::vector<ListeningPort>{} : it->second;
}

ui::RightPanelSnapshot App::right_panel_snapshot() const {
    ui::RightPanelSnapshot snap;
    const TabSession& tab = tabs[active_tab];
    snap.folder = tab_cwd(tab);
    // One share at a time, each for the time of a copy.
    snap.ports = tab_ports(active_tab);
    {
        std::lock_guard g(git_status->lock);
        if (auto it = git_status->value.find(snap.folder); it != git_status->value.end()) snap.git = it->second;
    }
    snap.activity = tab.status.activity;
    snap.hooks_installed = hooks_installed;
    snap.update_job_running = kill_all_job.has_value();
    return snap;
}

void App::right_panel(Frame& frame) {
    const ui::RightPanelSnapshot snap = right_panel_snapshot();
    ui::RightPanelRequests requests;
    ImGui::BeginChild("##right-panel-scroll", ImVec2(0, 0), false, ImGuiWindowFlags_None);
    ui::right_panel_content(snap, right_panel_services(repaint), diff_view, requests, float(ImGui::GetTime()));
    ImGui::EndChild();
    if (requests.enable_hooks_requested) enable_claude_hooks();
    if (requests.claude_update_requested) run_action(frame, Action::UpdateClaudeCode, 0);
}

void App::update_right_panel(Frame& frame) {
    central_right = 0;
    if (!config.show_right_panel) return;
    SidePanel panel;
    panel.id = "##right-panel";
    panel.right_edge = true;  // dragging its left border changes the width
    panel.start_width = config.right_panel_width;
    panel.min_width = 200;
    panel.max_width = 520;
    panel.margin_x = 12;
    panel.scroll_with_mouse = false;
    // Without a tab the panel keeps its place but shows nothing.
    const float shown = side_panel(panel, frame.width, frame.height,
                                   panel_fill(current_palette().panel, config.background_opacity), [&] {
                                       if (active_tab < tabs.size()) right_panel(frame);
                                   });
    central_right = (frame.width > 0 ? frame.width : ImGui::GetIO().DisplaySize.x) - shown;
    if (take_panel_width(shown, config.right_panel_width)) mark_dirty(frame.now);
}

void App::update_diff_window(Frame& frame) {
    diff_window_focused = false;
    if (!diff_view) return;
    if (!ui::show_diff_window(*diff_view, fonts::interface_font(fonts::Family::Monospace),
                              float(ImGui::GetTime()), &diff_window_focused))
        diff_view.reset();
    if (!diff_view) diff_window_focused = false;
}

}  // namespace orvane
