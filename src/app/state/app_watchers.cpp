// Starting the git and port watchers with the shared records they fill.
#include "app/state/app.h"
#include "watchers/ports/port_watcher.h"

namespace orvane {

void App::startup_git_watcher() {
    // Both records start empty (see their members); the thread keeps its own
    // references for as long as the process runs.
    start_git_watcher(git_watch_folders, git_status, repaint);
}

void App::startup_port_watcher() {
    start_port_watcher(port_watch_pids, listening_ports, claude_tab_pids, repaint);
}

}  // namespace orvane
