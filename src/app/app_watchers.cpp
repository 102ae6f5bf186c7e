// Starting the git and port watchers with the shared records they fill.
#include "app/app.h"

namespace orvane {

void App::startup_git_watcher() {
    // Both records start empty (see their members); the thread keeps its own
    // references for as long as the process runs.
    start_git_watcher(git_watch_folders, git_status, repaint);
}

void App::startup_port_watcher() {
    // listening_ports and the "port-watcher" thread go here (port watcher);
    // it gets copies of port_watch_pids, listening_ports, claude_tab_pids
    // and repaint.
}

}  // namespace orvane
