// The left panel's host: what the header and the tab rows show, the toolbar
// buttons' actions, and carrying out the tab list's one report per frame
// (selecting, renaming, closing and the context menu's words).
#include <map>
#include <mutex>
#include <optional>

#include <imgui.h>

#include "app/state/app.h"
#include "app/rules/folder_key.h"
#include "app/state/side_panel.h"
#include "app/state/sidebar_host.h"
#include "text/unicode.h"
#include "ui/widgets.h"

namespace orvane {
namespace {

// What a tab row needs of a tab besides its name and folder.
struct TabRowState {
    ActivityState activity = ActivityState::NotRunning;
    bool needs_you_seen = false;
    ui::RowTimes times;  // read under the tab's lock
    std::optional<std::uint32_t> child_pid;
};

TabRowState tab_row_state(const App& app, std::size_t i) {
    const TabSession& tab = app.tabs[i];
    TabRowState st;
    st.activity = tab.status.activity;
    st.needs_you_seen = tab.needs_you_seen;
    st.child_pid = tab.child_pid;
    st.times.activity_seen_at = tab.activity_seen_at;
    st.times.done_seen_at = tab.done_seen_at;
    if (tab.shared) {
        std::lock_guard g(tab.shared->lock);
        const TabShared& s = tab.shared->value;
        st.times.last_output = s.last_output;
        st.times.burst_start = s.burst_start;
        st.times.unsent_chars = std::size_t(s.unsent_chars);
        st.times.running = s.running;
        st.times.bell = s.bell;
    }
    return st;
}

// How many listening ports each tab shell has, and whether a Claude process
// owns any; copied once under the share's lock.
struct PortSummary {
    std::size_t count = 0;
    bool any_claude = false;
};

std::map<std::uint32_t, PortSummary> ports_by_shell(const App& app) {
    std::map<std::uint32_t, PortSummary> out;
    std::lock_guard g(app.listening_ports->lock);
    for (const auto& [pid, ports] : app.listening_ports->value) {
        PortSummary& sum = out[pid];
        sum.count = ports.size();
        for (const auto& p : ports) sum.any_claude = sum.any_claude || p.is_claude;
    }
    return out;
}

class AppSidebarHost final : public ui::SidebarHost {
public:
    AppSidebarHost(App& app, Frame& frame) : app_(app), frame_(frame) {}

    ui::SidebarHeaderView header() override {
        return {app_.config.title, app_.release_badge(), app_.kill_all_job.has_value()};
    }

    void toolbar(ui::ToolbarChoice choice) override {
        if (Action a = toolbar_action(choice); a != Action::None) app_.run_action(frame_, a);
    }

    ui::TabListView tab_rows() override {
        // Both watcher shares are copied once, one after the other; neither
        // lock is held while drawing.
        const auto ports = ports_by_shell(app_);
        const GitStatusMap git = read_shared(app_.git_status);
        ui::TabListView view;
        view.active_tab = app_.active_tab;
        const std::size_t n = app_.tab_count();
        view.rows.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            ui::TabRowView row;
            row.name = app_.tab_display_name(i);
            row.folder = tab_cwd(app_.tabs[i]);
            row.folder_key = folder_key(row.folder);
            const TabRowState st = tab_row_state(app_, i);
            row.activity = st.activity;
            row.needs_you_seen = st.needs_you_seen;
            row.flags = ui::row_flags(st.times, i == app_.active_tab, app_.config.done_badge_after_secs, frame_.now);
            if (st.child_pid)
                if (auto it = ports.find(*st.child_pid); it != ports.end()) {
                    row.port_count = it->second.count;
                    row.ports_claude = it->second.any_claude;
                }
            row.git = git_summary(git, row.folder);
            if (row.flags.live) frame_.request_repaint_after(milliseconds(500));
            view.rows.push_back(std::move(row));
        }
        if (app_.rename && app_.rename->index < n)
            view.rename = ui::RenameRowView{app_.rename->index, tab_cwd(app_.tabs[app_.rename->index]),
                                            &app_.rename->text};
        return view;
    }

    void carry_out(const ui::TabRowAction& action) override { carry_out_row_word(app_, frame_, action.tab, action.word); }

private:
    App& app_;
    Frame& frame_;
};

}  // namespace

Action toolbar_action(ui::ToolbarChoice choice) {
    switch (choice) {
    case ui::ToolbarChoice::NewTab: return Action::NewTab;
    case ui::ToolbarChoice::ToggleSettings: return Action::ToggleSettings;
    case ui::ToolbarChoice::InstallUpdate: return Action::InstallUpdate;
    case ui::ToolbarChoice::UpdateClaudeCode: return Action::UpdateClaudeCode;
    case ui::ToolbarChoice::ImportConfig: return Action::ImportConfig;
    case ui::ToolbarChoice::ExportConfig: return Action::ExportConfig;
    case ui::ToolbarChoice::None: break;
    }
    return Action::None;
}

std::optional<ui::GitSummary> git_summary(const GitStatusMap& git, const std::string& folder) {
    auto it = git.find(folder);
    if (it == git.end() || !it->second.is_repo) return std::nullopt;
    return ui::GitSummary{it->second.branch, it->second.files.size()};
}

void commit_rename(App& app, Frame& frame) {
    if (!app.rename) return;
    const RenameField field = std::move(*app.rename);
    app.rename.reset();
    if (field.index >= app.tab_count()) return;
    const std::string folder = tab_cwd(app.tabs[field.index]);
    const std::string key = folder_key(folder);
    std::string name(text::trim_unicode_space(field.text));
    std::erase(name, '\0');  // never a NUL in a name (nor in config.toml)
    // Other keys naming the folder (written by hand, or an earlier form)
    // go, so the name now given is the one that shows, and a removal sticks.
    for (const std::string& other : keys_naming(app.config.tab_names, folder)) {
        if (other == key) continue;
        app.config.tab_names.erase(other);
        app.tab_name_edits[other] = std::nullopt;
    }
    if (!name.empty()) app.config.tab_names[key] = name;
    else app.config.tab_names.erase(key);
    auto bound = app.config.tab_names.find(key);
    app.tab_name_edits[key] = bound == app.config.tab_names.end() ? std::nullopt : std::optional(bound->second);
    app.mark_dirty(frame.now);
    app.save_config(frame.now);
    const std::string f = ui::elide_left(folder, 40);
    app.show_toast(name.empty() ? "Name removed for " + f : f + " is now \u201c" + name + "\u201d \u2014 saved");
}

void carry_out_row_word(App& app, Frame& frame, std::size_t t, ui::RowWord word) {
    // The menu's entries that act on the tab as the active one.
    auto run_on = [&](Action a) {
        app.active_tab = t;
        app.run_action(frame, a);
    };
    switch (word) {
    case ui::RowWord::None: return;
    case ui::RowWord::Select: app.active_tab = t; return;
    case ui::RowWord::Rename: app.rename = RenameField{t, app.tab_display_name(t)}; return;
    case ui::RowWord::CommitRename: commit_rename(app, frame); return;
    case ui::RowWord::CancelRename: app.rename.reset(); return;
    case ui::RowWord::Close:
        if (t >= app.tab_count() || !app.tab_runs_claude(t)) app.close_tab(frame, t);
        else app.pending_confirm = PendingConfirm::close_tab(t);
        return;
    case ui::RowWord::Duplicate: run_on(Action::DuplicateTab); return;
    case ui::RowWord::CopyPath: run_on(Action::CopyFolderPath); return;
    case ui::RowWord::Explorer: run_on(Action::OpenInExplorer); return;
    case ui::RowWord::VsCode: run_on(Action::OpenInVsCode); return;
    }
}

void App::update_left_panel(Frame& frame) {
    SidePanel panel;
    panel.id = "##left-panel";
    panel.start_width = config.sidebar_width;
    panel.min_width = 150;
    panel.max_width = 420;
    const float width = side_panel(panel, frame.width, frame.height,
                                   panel_fill(current_palette().panel, config.background_opacity), [&] {
                                       AppSidebarHost host(*this, frame);
                                       ui::sidebar_panel(host, frame.input, float(ImGui::GetTime()));
                                   });
    central_left = width;  // the terminal view starts where the panel ends
    if (take_panel_width(width, config.sidebar_width)) mark_dirty(frame.now);
}

}  // namespace orvane
