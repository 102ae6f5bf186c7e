// The tab list: opening tabs at start-up, closing ended ones each frame, and
// the operations the rest of the application shares (display name, close,
// toast).
#include <algorithm>
#include <utility>

#include "app/state/app.h"
#include "app/rules/folder_key.h"
#include "app/rules/frame_rules.h"
#include "watchers/claude/hook_state_files.h"
#include "watchers/git/watch_list.h"

namespace orvane {

bool App::spawn_tab(const std::string& folder) {
    SpawnRequest req;
    req.shell = resolved_shell;
    req.folder = folder;
    req.scrollback = config.scrollback;
    req.repaint = repaint;
    req.remove_hook_state = [](const std::string& tab_id) { remove_hook_state_file(tab_id); };
    SpawnResult r = spawn_tab_session(req);
    if (!r.tab) {
        show_toast(spawn_failure_toast(resolved_shell, r.error));
        return false;
    }
    tabs.push_back(std::move(*r.tab));
    // A tab opened after start-up is the user's: the saved list now follows it.
    if (!starting_up) session_before_untyped_ends.reset();
    return true;
}

namespace {
// Tabs opened before the first frame, and after it in each frame.
constexpr std::size_t kTabsRestoredAtStart = 8;
constexpr std::size_t kTabsRestoredPerFrame = 4;
}  // namespace

void App::startup_restore_tabs() {
    startup_session = {config.session, config.active_tab};
    active_tab = static_cast<std::size_t>(config.active_tab);
    restore_active = config.active_tab;
    tabs_to_restore.assign(config.session.begin(), config.session.end());
    restore_next = 0;
    restore_saved_tabs(kTabsRestoredAtStart);
}

void App::restore_saved_tabs(std::size_t count) {
    // A session opened in one go keeps the saved index (clamped at start);
    // one opened over frames follows the saved tab to where it opened.
    const bool over_frames = startup_session.session.size() > kTabsRestoredAtStart;
    // A saved tab opened after the first frame is still one of start-up's.
    const bool was_starting_up = std::exchange(starting_up, true);
    for (; count > 0 && !tabs_to_restore.empty(); --count) {
        const SavedTab t = std::move(tabs_to_restore.front());
        tabs_to_restore.pop_front();
        if (spawn_tab(t.cwd) && over_frames && restore_next == restore_active) active_tab = tabs.size() - 1;
        ++restore_next;
    }
    starting_up = was_starting_up;
}

void App::update_restore(Frame& frame) {
    if (tabs_to_restore.empty()) return;
    restore_saved_tabs(kTabsRestoredPerFrame);
    if (!tabs_to_restore.empty()) frame.request_repaint_after(milliseconds(0));
}

void App::startup_open_start_folder(const std::optional<std::string>& start_folder) {
    if (!start_folder) return;
    const std::string key = folder_key(*start_folder);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (folder_key(tab_cwd(tabs[i])) == key) {
            active_tab = i;
            return;
        }
    }
    // A saved tab still to open in that folder becomes the active one when it does.
    for (std::size_t i = 0; i < tabs_to_restore.size(); ++i) {
        if (folder_key(tabs_to_restore[i].cwd) == key) {
            restore_active = restore_next + i;
            return;
        }
    }
    if (spawn_tab(*start_folder)) active_tab = tabs.size() - 1;
}

void App::startup_default_tab() {
    if (tabs.empty() && tabs_to_restore.empty()) spawn_tab(default_start_folder());
}

void App::startup_clamp_active_tab() {
    if (tab_count() > 0) active_tab = std::min(active_tab, tab_count() - 1);
}

bool App::close_ended_tabs(Frame& frame) {
    for (std::size_t i = 0; i < tabs.size();) {
        const TabShared shared = read_shared(tabs[i].shared);
        if (shared.running) {
            ++i;
            continue;
        }
        const bool untyped = ended_untyped(shared.started_at, shared.last_input);
        // The saved tabs as they were before the first untyped shell ended:
        // the frames since have recorded only the tabs still open.
        // The tabs saved at start come back with the selection as saved, not
        // as the frames since have clamped it.
        if (untyped && !session_before_untyped_ends)
            session_before_untyped_ends = config.session == startup_session.session
                                              ? startup_session
                                              : SavedSession{config.session, config.active_tab};
        const bool at_start = ended_at_start(shared.started_at, shared.ended_at, shared.last_input);
        if (at_start || (untyped && tabs.size() == 1)) {
            // A shell that could not get going (a broken shell setting or
            // start-up file, a wrapper whose host is down), however long it
            // took, is no closing of the last tab by the user: the window
            // stays and the saved tabs are kept.
            const std::optional<int> status = tabs[i].child ? tabs[i].child->exit_status() : std::nullopt;
            remove_tab(i);
            show_toast(failed_start_toast(resolved_shell, status, at_start));
            if (tabs.empty()) {
                const SavedSession keep = session_before_untyped_ends.value_or(startup_session);
                if (config.session != keep.session || config.active_tab != keep.active_tab) {
                    config.session = keep.session;
                    config.active_tab = keep.active_tab;
                    mark_dirty(frame.now);
                }
            }
            continue;
        }
        close_tab(frame, i);  // the next tab moves into place i
        if (tabs.empty()) return false;
    }
    return true;
}

void App::end_overdue_sync_updates(Frame& frame) {
    for (auto& tab : tabs) {
        if (auto left = end_overdue_sync_update(tab, frame.now))
            frame.request_repaint_after(std::chrono::ceil<milliseconds>(*left));
    }
}

std::size_t App::tab_count() const { return tabs.size(); }

std::optional<std::string> App::active_tab_display_name() const {
    if (active_tab >= tabs.size()) return std::nullopt;
    return tab_display_name(active_tab);
}

std::string App::tab_display_name(std::size_t index) const {
    return folder_display_name(tab_cwd(tabs[index]), config.tab_names);
}

void App::remove_tab(std::size_t index) {
    {
        TabSession removed = std::move(tabs[index]);
        tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(index));
    }  // released here: hook state file, process tree, console
    // An open close question stays with its tab, or goes with it: a
    // question that moved on to the next tab could close that one unasked.
    if (pending_confirm.kind == PendingConfirm::Kind::ConfirmCloseTab) {
        if (pending_confirm.tab == index) pending_confirm = PendingConfirm::none();
        else if (pending_confirm.tab > index) --pending_confirm.tab;
    }
    if (tabs.empty()) return;  // the selection and rename field stay as they were
    if (active_tab >= index && active_tab != 0) --active_tab;
    rename.reset();
}

void App::close_tab(Frame& frame, std::size_t index) {
    if (index >= tabs.size()) return;
    remove_tab(index);
    if (tabs.empty()) {
        snapshot_session(frame.now);
        save_config(frame.now);
        frame.close();
    }
}

void App::show_toast(std::string text) { toast = Toast{std::move(text), frame_now}; }

void App::snapshot_session(Instant now) {
    std::vector<std::string> folders;
    folders.reserve(tabs.size() + tabs_to_restore.size());
    for (const auto& t : tabs) folders.push_back(tab_cwd(t));
    // Tabs still to open stay in the session, and so does the saved choice
    // of the active one until it has opened.
    for (const auto& t : tabs_to_restore) folders.push_back(t.cwd);
    std::size_t active = active_tab;
    if (!tabs_to_restore.empty() && restore_active >= restore_next)
        active = tabs.size() + static_cast<std::size_t>(restore_active - restore_next);
    // Marks dirty only when the tabs or the selection changed.
    orvane::snapshot_session(config, dirty_since, folders, active, now);
}

void App::update_watch_lists(Frame& frame) {
    std::vector<std::string> folders;
    std::vector<std::uint32_t> pids;
    for (const auto& t : tabs) {
        folders.push_back(tab_cwd(t));
        if (t.child_pid) pids.push_back(*t.child_pid);
    }
    rewrite_git_watch_folders(git_watch_folders, std::move(folders));
    replace_if_changed(port_watch_pids, std::move(pids));
}

}  // namespace orvane
