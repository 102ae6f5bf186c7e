// What a frame knows of Claude in one tab, worked out once at the start of
// the frame. The tab rows, the right panel, the notices, both close
// questions, the count of the update dialog and the keys read this, so they
// never disagree within a frame.
#pragma once
#include "watchers/claude/activity_state.h"

namespace orvane {

struct TabStatus {
    ActivityState activity = ActivityState::NotRunning;
    // Claude Code ran this program's hook in the tab (its state file is read).
    bool hook_state_known = false;
    // The port watcher found a Claude process in the tab's tree.
    bool in_claude_set = false;

    // Working, waiting or idle: closing the tab would kill a Claude.
    bool claude_running() const { return activity != ActivityState::NotRunning; }
};

}  // namespace orvane
