// The application state: one per window, touched only by the GUI thread.
// Worker threads hold their own references to the shared records only.
//
// App::create builds it step by step (app_startup.cpp); App::update runs the
// frame's steps in order (app_update.cpp), each step a member function of its
// own, so a frame runs headless in tests and a step changes alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/rules/action.h"
#include "app/host/frame.h"
#include "app/host/gui_host.h"
#include "app/state/pending_confirm.h"
#include "config/config_store.h"
#include "config/config_watch.h"
#include "config/theme.h"
#include "integration/backdrop.h"
#include "integration/telemetry.h"
#include "integration/update_check.h"
#include "platform/file_dialog.h"
#include "platform/repaint.h"
#include "platform/shared.h"
#include "terminal/pty/tab_session.h"
#include "ui/confirm_dialogs.h"
#include "ui/diff_window.h"
#include "ui/sidebar_panel.h"
#include "watchers/claude/activity.h"
#include "watchers/claude/kill_all.h"
#include "watchers/git/git_watcher.h"
#include "watchers/ports/listening_port.h"

namespace orvane {

namespace ui {
struct RightPanelSnapshot;
}

// The one notice on screen and when it was put there.
struct Toast {
    std::string text;
    // When it was set, until the first frame that draws it: its time on
    // screen counts from there, so a slow start loses none of it.
    Instant shown_at{};
    // The start-up message about the configuration file: a failed save
    // joins it instead of replacing it while it shows.
    bool keeps_its_time = false;
    bool drawn = false;
};

// The open import or export dialog and the cell its thread answers in.
struct PendingFileDialog {
    bool save = false;
    Shared<std::optional<platform::FileDialogAnswer>> answer;
};
using FileDialogRunner = std::function<platform::FileDialogAnswer(const platform::FileDialogRequest&)>;

// The open rename field: which tab, and the edit buffer.
struct RenameField {
    std::size_t index = 0;
    std::string text;
};

// The open command palette: its query and the highlighted row.
struct PaletteState {
    std::string query;
    std::size_t selected = 0;
};

class App final : public GuiApp {
public:
    // Builds the application state; never fails as a whole.
    static std::unique_ptr<App> create(CreationContext& ctx, std::optional<std::string> start_folder);

    void update(Frame& frame) override;
    void on_exit() override;
    ~App() override;
    Rgba clear_color() const override { return {}; }  // transparent black

    // ---- state ----
    PendingConfirm pending_confirm;
    Config config;
    std::optional<std::filesystem::path> config_path;
    std::string resolved_shell;
    std::vector<TabSession> tabs;
    Shared<std::vector<std::string>> git_watch_folders = make_shared_cell<std::vector<std::string>>();
    GitStatusShare git_status = make_shared_cell<GitStatusMap>();
    Shared<std::vector<std::uint32_t>> port_watch_pids = make_shared_cell<std::vector<std::uint32_t>>();
    Shared<ListeningPorts> listening_ports = make_shared_cell<ListeningPorts>();
    Shared<std::set<std::uint32_t>> claude_tab_pids = make_shared_cell<std::set<std::uint32_t>>();
    std::optional<RenameField> rename;        // the open rename field
    std::optional<PaletteState> palette;      // the open command palette
    std::optional<DiffView> diff_view;        // the open diff window
    // The diff window had the keyboard in the last frame, so keys go to it
    // and not to the tab (the terminal is drawn before the window).
    bool diff_window_focused = false;
    std::optional<Toast> toast;               // the notice on screen
    // The time of the frame being run (before the first, the creation's):
    // a toast posted during a frame starts then, on the frame's clock.
    Instant frame_now{};
    std::optional<PendingFileDialog> file_dialog;
    // Shows the dialog on its thread: the desktop's own unless set (tests set it).
    FileDialogRunner file_dialog_runner;
    std::string window_title;
    Shared<ClaudeStates> claude_states = make_shared_cell<ClaudeStates>();
    TabNameEdits tab_name_edits;              // folder key -> name, absent: removed
    std::optional<KillAllJob> kill_all_job;   // report present when done
    UpdateInfoShare update_info = make_shared_cell<std::optional<UpdateInfo>>();
    std::optional<std::string> announced_update;
    std::shared_ptr<const TelemetryIds> telemetry;  // absent: no usage events this run
    // Follows the usage-statistics setting while the heartbeat thread runs.
    UsageSwitch usage_events_on = std::make_shared<std::atomic<bool>>(false);
    // config.toml was there but could not be read: the defaults that stand
    // in turn on no launch at sign-in and no usage statistics this run.
    bool config_unreadable = false;
    WallpaperBackdrop backdrop;
    std::shared_ptr<BackdropWindows> backdrop_windows = native_backdrop_windows();
    Instant config_polled_at{};
    std::optional<Instant> dirty_since;
    std::size_t active_tab = 0;
    std::optional<ConfigFileStamp> config_mtime;
    // What the "config-watch" thread compares the file with, and its flag.
    Shared<ConfigWatchShare> config_watch = make_shared_cell<ConfigWatchShare>();
    // The saved tabs as read at start, kept for when every shell fails at once.
    struct SavedSession {
        std::vector<SavedTab> session;
        std::uint64_t active_tab = 0;
    } startup_session;
    // The saved tabs just before the first shell ended with nothing typed
    // into it; they come back when every tab ends so.
    std::optional<SavedSession> session_before_untyped_ends;
    bool starting_up = true;  // App::create is still opening the saved tabs
    // Saved tabs not started yet: start-up opens the first few and every
    // frame a few more, so that a long session neither keeps the window
    // from painting nor from closing. Saved sessions keep them in place.
    std::deque<SavedTab> tabs_to_restore;
    std::size_t restore_next = 0;         // saved index of the front of tabs_to_restore
    std::uint64_t restore_active = 0;     // saved index of the tab to make active once it opens
    float scroll_carry = 0;
    // Where the central area (the terminal view) begins and ends; the side
    // panels set them as they lay themselves out (0 and 0: the whole width).
    float central_left = 0;
    float central_right = 0;
    // clipboard: the toolkit's clipboard (ImGui::SetClipboardText) serves.
    bool window_focused = true;
    bool hooks_installed = false;
    // ORVANE_DEBUG_CLAUDE: each change of a tab's Claude state is reported on
    // standard error, for tests that drive the real CLI.
    bool report_claude_states = false;
    // Tabs whose hook state file the orphan rule removed, until the watcher
    // drops their state.
    std::unordered_set<std::string> orphan_states_removed;
    bool menu_open = false;  // set by update_open_menu for this frame
    bool close_confirmed = false;
    bool settings_open = false;
    bool confirm_claude_update = false;
    bool backdrop_failed = false;

    // Handed to every worker thread and tab for repaint requests.
    platform::Repaint repaint;

    // The members that loading, saving and reloading the file work on.
    ConfigFileState config_state() {
        return {config, config_path, config_mtime, config_polled_at, dirty_since, tab_name_edits};
    }

    // Marks the configuration dirty: the first unsaved change starts the save clock.
    void mark_dirty(Instant now) {
        if (!dirty_since) dirty_since = now;
    }

    // ---- start-up steps, in order ----
    std::optional<std::string> startup_load_config();  // returns the load message, if any
    std::optional<std::string> startup_fonts(CreationContext& ctx);  // returns the font message, if any
    void startup_palette(CreationContext& ctx);
    void startup_shell();
    void startup_usage_stats();
    void startup_git_watcher();
    void startup_port_watcher();
    void startup_claude_watcher();
    void startup_check_claude_hooks();
    void startup_update_check();
    void startup_config_mtime();
    void startup_config_watch();
    void startup_restore_tabs();
    void startup_open_start_folder(const std::optional<std::string>& start_folder);
    void startup_default_tab();
    void startup_clamp_active_tab();
    void startup_launch_at_sign_in(Instant now);

    // ---- frame steps, in order ----
    void update_backdrop(Frame& frame);
    void update_focus(Frame& frame);
    // Works out every tab's TabStatus for the frame, with the rule that
    // drops a hook state no Claude process backs.
    void update_tab_statuses(Frame& frame);
    void update_close_request(Frame& frame);
    void update_config_file(Frame& frame);
    void update_claude_states(Frame& frame);
    // Closes tabs whose shell has ended; a shell that ended as it started
    // only leaves its toast. False: no tab is left and the frame ends here.
    bool close_ended_tabs(Frame& frame);
    // Opens up to `count` of tabs_to_restore, in order.
    void restore_saved_tabs(std::size_t count);
    // The frame's share of that, with the next frame asked for while any are left.
    void update_restore(Frame& frame);
    // Applies output a synchronized update held too long, in every tab, and
    // asks for the frame in which the next open one is due.
    void end_overdue_sync_updates(Frame& frame);
    // A menu or popup left open by the last frame takes every key of this
    // one (no shortcut, nothing to the tab); Escape closes it.
    void update_open_menu(Frame& frame);
    // Lets the arrow keys and Enter move through a menu open after this
    // frame (the toolkit's keyboard navigation, off everywhere else).
    void keyboard_for_open_menu();
    void update_shortcuts(Frame& frame);
    void update_left_panel(Frame& frame);
    void update_right_panel(Frame& frame);
    void update_central_area(Frame& frame);
    void update_diff_window(Frame& frame);
    void update_command_palette(Frame& frame);
    void update_settings_window(Frame& frame);
    void update_close_confirmation(Frame& frame);
    // What the close dialog decided this frame: nothing yet, closed by
    // Escape or a click beside it, Cancel, or Confirm.
    enum class ConfirmOutcome { Undecided, Dismissed, Cancel, Confirm };
    void apply_close_confirm_outcome(Frame& frame, ConfirmOutcome outcome);
    // A dialog's cell and whether its modal asked to be dismissed.
    static ConfirmOutcome confirm_outcome(ui::ConfirmChoice cell, bool dismissed);
    void update_claude_update_confirmation(Frame& frame);
    void apply_claude_update_outcome(ConfirmOutcome outcome);
    void update_kill_all_job(Frame& frame);
    void update_release_notice(Frame& frame);
    // Carries out the file dialog's answer once its thread has given one.
    void update_file_dialog(Frame& frame);
    void update_toast(Frame& frame);
    void update_window_title(Frame& frame);
    void update_watch_lists(Frame& frame);
    void update_session_and_save(Frame& frame);

    // ---- the right panel ----
    // A copy of tab i's listening ports, taken under the share's lock; empty
    // without a shell process id or an entry.
    std::vector<ListeningPort> tab_ports(std::size_t i) const;
    // What the panel shows of the active tab (an existing tab), copied from
    // each share in turn.
    ui::RightPanelSnapshot right_panel_snapshot() const;
    // Draws the panel's content from the snapshot, then carries out its
    // requests: the hook installation first, then the Claude Code update.
    void right_panel(Frame& frame);

    // ---- what the steps ask of the tabs and the configuration ----
    // Whether Claude runs in tab i (working, waiting or idle), as this
    // frame's status says; false past the last tab.
    bool tab_runs_claude(std::size_t i) const;
    // How many tabs have Claude running, from this frame's statuses.
    std::size_t tabs_running_claude() const;
    // Number of open tabs.
    std::size_t tab_count() const;
    // The display name of the active tab; absent while no tab exists.
    std::optional<std::string> active_tab_display_name() const;
    // The `title` setting.
    std::string title_setting() const;
    // The active palette's surface colour (toast and window fill).
    Rgba surface_color() const;
    // Hands config_mtime to the "config-watch" thread.
    void publish_config_stamp();
    // Writes the configuration now (and stops the save clock).
    void save_config(Instant now);
    // Import and export through the file dialogs, each with its toast.
    void import_config(Frame& frame);
    void export_config(Frame& frame);

    // ---- the Claude Code integration ----
    // Tab `index`'s Claude state (an existing tab).
    ActivityState tab_activity(std::size_t index) const;
    // Installs the hooks into the Claude Code settings; one toast either way.
    void enable_claude_hooks();
    // Starts the job that stops every Claude, with its toast.
    void start_kill_all_job();
    // Where that job finds processes and how it kills a tree: the whole
    // system and the process-tree kill unless set (tests set both).
    ProcessSource kill_all_source;
    TreeKiller kill_all_killer;

    // ---- tab list operations ----
    // Opens a tab running resolved_shell in the folder, appended at the end;
    // on failure the toast "Could not start {}: {}" and no tab. Returns
    // whether a tab was added.
    bool spawn_tab(const std::string& folder);
    // The name shown for tab `index` (an existing tab).
    std::string tab_display_name(std::size_t index) const;
    // Removes and releases the tab; keeps active_tab and the rename field
    // consistent; with no tab left, records the session, saves and closes the
    // window. An index past the end does nothing.
    void close_tab(Frame& frame, std::size_t index);
    // Takes the tab out of the list and releases it, keeping active_tab and
    // the rename field consistent while tabs remain.
    void remove_tab(std::size_t index);
    // Makes the text the one notice on screen, from the frame's time.
    void show_toast(std::string text);
    // Records the open tabs' folders and active_tab into config; marks the
    // configuration dirty when they changed.
    void snapshot_session(Instant now);
    // The session step of the frame and of exit: snapshot_session while at
    // least one tab is open.
    void record_open_tabs(Instant now);
    // ---- actions (app_actions.cpp) ----
    // Runs one action in this frame; only GoToTab reads the argument.
    void run_action(Frame& frame, Action action, std::uint64_t argument = 0);

    // The release the update check found, as the panels show it.
    std::optional<ui::ReleaseBadge> release_badge() const;
    // Opens the import (false) or export (true) dialog on its own thread;
    // nothing while one is open.
    void start_file_dialog(bool save);
    // Takes in an export file: settings, names, corrected numbers; one toast.
    void import_config_file(const std::string& path, Instant now);

    // Opens a tab in the default start folder and types the install command
    // into it; nothing is typed when the tab cannot be started.
    void install_latest_release();
    // Starts the "close" usage event without waiting for it (with telemetry on).
    void send_close_event();
    // Heartbeats and the "close" event follow the usage-statistics setting
    // from the frame in which it changes.
    void follow_usage_stats();
};

}  // namespace orvane
