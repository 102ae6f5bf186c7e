// The frame and start-up steps over the tab list.
#include <algorithm>

#include "app/app.h"
#include "watchers/git/watch_list.h"

namespace orvane {

void App::startup_restore_tabs() {
    // spawn_tab_session for each saved tab goes here (tab sessions).
}

void App::startup_open_start_folder(const std::optional<std::string>& start_folder) {
    // Selecting the restored tab whose folder key equals the start folder's,
    // or opening a new last tab there, goes here (tab sessions).
}

void App::startup_default_tab() {
    // With still no tab: spawn_tab_session in default_start_folder goes here.
}

void App::startup_clamp_active_tab() {
    if (tab_count() > 0) active_tab = std::min(active_tab, tab_count() - 1);
}

bool App::close_ended_tabs(Frame& frame) {
    // Closing every tab whose shell has ended goes here (tab sessions);
    // return false when that left no tab, so the frame ends.
    return true;
}

std::size_t App::tab_count() const {
    // tabs.size() once tab sessions are wired in.
    return 0;
}

std::optional<std::string> App::active_tab_display_name() const {
    // tab_display_name of active_tab goes here; absent while no tab exists.
    return std::nullopt;
}

void App::update_watch_lists(Frame& frame) {
    std::vector<std::string> folders;  // tab_cwd of every tab goes in here
    std::vector<std::uint32_t> pids;   // child_pid of every tab that has one, in tab order
    rewrite_git_watch_folders(git_watch_folders, std::move(folders));
    replace_if_changed(port_watch_pids, std::move(pids));
}

}  // namespace orvane
