/*
 * Each seam forwards to one App member or one tab-session free function. The tab readers index
 * app.tabs directly, so i must be below app.tabs.size(). Anything kept in a shared record is
 * copied out under that record's own lock: tab.shared->lock for a tab's output times, and
 * listening_ports->lock for ports. The config import and export go through the system file dialog
 * and report back only by toast.
 */
#include "app/action_seams.h"

#include "app/app.h"
#include "config/config_transfer.h"
#include "platform/file_dialog.h"
#include "terminal/fonts/setup_fonts.h"
#include "integration/autostart.h"
#include "terminal/pty/tab_session.h"

namespace orvane::seams {

std::string tab_name(const App& app, std::size_t i) { return app.tab_display_name(i); }

std::string tab_folder(const App& app, std::size_t i) { return tab_cwd(app.tabs[i]); }

bool claude_active_in(const App& app, std::size_t i) { return app.tab_runs_claude(i); }

void spawn_tab(App& app, Frame& frame, const std::string& folder) { app.spawn_tab(folder); }

// The ::orvane:: qualifier reaches the namespace-level function rather than this seam of the same
// name, which would call itself.
std::string default_start_folder() { return ::orvane::default_start_folder(); }

void close_tab(App& app, Frame& frame, std::size_t i) { app.close_tab(frame, i); }

// The qualifier picks the tab-session overload taking a TabSession; the bytes are moved through,
// not copied.
void write_to_tab(App& app, std::size_t i, std::string bytes) { ::orvane::write_to_tab(app.tabs[i], std::move(bytes)); }

void clear_scrollback(App& app, std::size_t i) {
    // A tab whose terminal handle is empty has nothing to clear.
    const TerminalHandle& term = app.tabs[i].terminal;
    if (!term) return;
    // One guard covers both calls, so no output from the reader can land between clearing the
    // history and scrolling.
    auto guard = term->lock();
    guard->clear_history();
    guard->scroll_to_bottom();
}

// Fields of the TabSession itself are read without a lock. Only the times kept in tab.shared take
// its lock; without a shared record they keep their defaults.
TabRowState tab_row_state(const App& app, std::size_t i) {
    const TabSession& tab = app.tabs[i];
    TabRowState st;
    st.activity = app.tab_activity(i);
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

// Every pid in listening_ports gets an entry, even with an empty list (count 0). For example, pid
// 42 with ports [a, b], where only b is a Claude port, gives count 2 and any_claude true.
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

std::vector<ListeningPort> tab_ports(const App& app, std::size_t i) {
    const auto& pid = app.tabs[i].child_pid;
    // A tab without a shell pid returns before taking the lock.
    if (!pid) return {};
    std::lock_guard g(app.listening_ports->lock);
    auto it = app.listening_ports->value.find(*pid);
    // The vector is copied while the lock is still held.
    return it == app.listening_ports->value.end() ? std::vector<ListeningPort>{} : it->second;
}

// This goes through tab_row_state, so it also takes the tab's shared lock.
ActivityState tab_activity(const App& app, std::size_t i) { return tab_row_state(app, i).activity; }

namespace {
// Only the save dialog proposes a file name; both dialogs filter on .toml.
platform::FileDialogRequest config_dialog(bool save) {
    platform::FileDialogRequest request;
    request.save = save;
    request.title = save ? "Export orvane config" : "Import orvane config";
    if (save) request.proposed_name = "orvane-config.toml";
    request.filter_label = "orvane config";
    request.filter_extension = "toml";
    return request;
}
}  // namespace

void import_config(App& app, Frame& frame) {
    std::optional<std::string> path = platform::show_file_dialog(config_dialog(false));
    // A cancelled dialog leaves everything as it was.
    if (!path) return;
    Parsed<Config> imported = read_import_file(*path);
    if (!imported) {
        app.show_toast("Import failed: " + imported.error);
        // A file that fails to read shows its error, and the config stays untouched.
        return;
    }
    std::vector<std::string> changed = apply_import(app.config, app.tab_name_edits, std::move(*imported.value));
    // A new font_path applies at once; the fonts switch before the next frame.
    if (ImGuiContext* ctx = ImGui::GetCurrentContext()) fonts::setup_fonts(ctx, app.config);
    // Saving straight after marking dirty writes the import now rather than leaving it to the
    // debounced save.
    app.mark_dirty(frame.now);
    app.save_config(frame.now);
    app.show_toast("Imported config \u00b7 " + std::to_string(changed.size()) + " tab name(s) updated");
}

void export_config(App& app, Frame& frame) {
    // Names other instances wrote join this instance's first; a failed save
    // shows its own toast and the export goes on.
    app.save_config(frame.now);
    std::optional<std::string> path = platform::show_file_dialog(config_dialog(true));
    if (!path) return;
    // The text that export_config_file returns becomes the toast.
    app.show_toast(export_config_file(app.config, *path));
}

void enable_claude_hooks(App& app, Frame& frame) { app.enable_claude_hooks(); }

void install_latest_release(App& app, Frame& frame) { app.install_latest_release(); }

std::optional<ui::ReleaseBadge> read_update_info(const App& app) {
    auto info = orvane::read_update_info(app.update_info);
    // With no update info there is no badge to show.
    if (!info) return std::nullopt;
    return ui::ReleaseBadge{info->version, info->notes};
}

void start_kill_all_job(App& app, Frame& frame) { app.start_kill_all_job(); }

std::optional<std::string> set_launch_at_sign_in(bool enabled) { return orvane::set_launch_at_sign_in(enabled); }

}  // namespace orvane::seams
