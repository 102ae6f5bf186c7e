// The frame and start-up steps of the Claude Code integration.
#include "app/action_seams.h"
#include "app/app.h"

namespace orvane {

void App::startup_claude_watcher() {
    // claude_states and the "claude-watcher" thread go here (claude watcher).
}

void App::startup_check_claude_hooks() {
    // hooks_installed = claude_hooks_installed() goes here (hook installation).
}

void App::update_claude_states(Frame& frame) {
    // Per tab: activity, the orphan rule, the "needs you" and "finished"
    // notices; a repaint in 40 ms while any tab works or waits (claude watcher).
}

bool App::tab_runs_claude(std::size_t i) const {
    // The frame's Claude step has already stored this frame's tab_activity.
    return i < tabs.size() && tabs[i].last_activity != ActivityState::NotRunning;
}

bool App::any_tab_runs_claude() const { return tabs_running_claude() > 0; }

std::size_t App::tabs_running_claude() const {
    // The number of tabs whose tab_activity is not NotRunning goes here.
    return 0;
}

void App::update_claude_update_confirmation(Frame& frame) {
    if (!confirm_claude_update) return;
    // One modal at a time: while the close dialog asks, this one waits.
    if (!pending_confirm.is_none()) return;
    ui::ConfirmChoice cell = ui::ConfirmChoice::Undecided;
    const bool dismissed = ui::claude_update_modal(tabs_running_claude(), cell, frame.input);
    switch (confirm_outcome(cell, dismissed)) {
    case ConfirmOutcome::Undecided:
        return;
    case ConfirmOutcome::Dismissed:
    case ConfirmOutcome::Cancel:
        confirm_claude_update = false;
        return;
    case ConfirmOutcome::Confirm:
        confirm_claude_update = false;
        seams::start_kill_all_job(*this, frame);
        return;
    }
}

void App::update_kill_all_job(Frame& frame) {
    // Finishing the kill-all job (hook files, the "claude update" tab, the
    // toast) goes here.
}

}  // namespace orvane
