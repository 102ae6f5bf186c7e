// The operations of other parts that the actions, the shortcuts, the palette
// and the left panel call, gathered in one place so that each is wired to
// its part in one line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/frame.h"
#include "ui/sidebar_panel.h"
#include "ui/tab_row_model.h"
#include "watchers/ports/listening_port.h"

namespace orvane {

class App;

namespace seams {

// Tab list and tab sessions.
std::string tab_name(const App& app, std::size_t i);     // tab_display_name
std::string tab_folder(const App& app, std::size_t i);   // tab_cwd
bool claude_active_in(const App& app, std::size_t i);    // tab_activity is not NotRunning
void spawn_tab(App& app, Frame& frame, const std::string& folder);  // spawn_tab_session
std::string default_start_folder();
void close_tab(App& app, Frame& frame, std::size_t i);   // App::close_tab
void write_to_tab(App& app, std::size_t i, std::string bytes);
// Under the tab's terminal lock: drops the lines above the screen and
// scrolls the view back to the bottom.
void clear_scrollback(App& app, std::size_t i);

// What a tab row needs of a tab besides its name and folder.
struct TabRowState {
    ActivityState activity = ActivityState::NotRunning;
    bool needs_you_seen = false;
    ui::RowTimes times;                    // read under the tab's lock
    std::optional<std::uint32_t> child_pid;
};
TabRowState tab_row_state(const App& app, std::size_t i);
// A copy of the listening ports per tab shell, taken once under the share's
// lock: how many, and whether a Claude process owns any.
struct PortSummary {
    std::size_t count = 0;
    bool any_claude = false;
};
std::map<std::uint32_t, PortSummary> ports_by_shell(const App& app);
// A copy of tab i's entry in listening_ports, taken under the share's lock;
// empty without a shell process id or an entry.
std::vector<ListeningPort> tab_ports(const App& app, std::size_t i);
ActivityState tab_activity(const App& app, std::size_t i);

// Parts built elsewhere.
void import_config(App& app, Frame& frame);
void export_config(App& app, Frame& frame);
void enable_claude_hooks(App& app, Frame& frame);
void install_latest_release(App& app, Frame& frame);
std::optional<ui::ReleaseBadge> read_update_info(const App& app);
// Starts the job that kills every Claude process, then runs `claude update`.
void start_kill_all_job(App& app, Frame& frame);
// Brings launch at sign-in in line with the value; an error text on failure.
std::optional<std::string> set_launch_at_sign_in(bool enabled);

}  // namespace seams
}  // namespace orvane
