// Starting the git and port watchers with the shared records they fill.
#include "app/app.h"

namespace orvane {

void App::startup_git_watcher() {
    // git_status and the "git-watcher" thread go here (git watcher); it gets
    // copies of git_watch_folders, git_status and repaint.
}

void App::startup_port_watcher() {
    // listening_ports and the "port-watcher" thread go here (port watcher);
    // it gets copies of port_watch_pids, listening_ports, claude_tab_pids
    // and repaint.
}

}  // namespace orvane
