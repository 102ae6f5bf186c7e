// The frame and start-up steps of the Claude Code integration.
#include <mutex>

#include "app/state/app.h"
#include "platform/process_tree_kill.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "watchers/claude/claude_hooks.h"
#include "watchers/claude/claude_notices.h"
#include "watchers/claude/hook_state_files.h"

namespace orvane {

namespace {

template <class T, class K>
bool share_holds(const Shared<T>& share, const K& key) {
    std::lock_guard g(share->lock);
    return share->value.count(key) != 0;
}

}  // namespace

void App::startup_claude_watcher() { start_claude_watcher(claude_states, repaint); }

void App::startup_check_claude_hooks() {
    hooks_installed = claude_hooks_installed();
    report_claude_states = platform::get_env("ORVANE_DEBUG_CLAUDE").has_value();
}

ActivityState App::tab_activity(std::size_t index) const {
    const TabSession& t = tabs[index];
    return orvane::tab_activity(t.child_pid, t.tab_id, claude_tab_pids, claude_states, [&] {
        std::lock_guard g(t.shared->lock);
        const TabShared& s = t.shared->value;
        return TabTimesNow{{s.last_output, s.last_input, s.last_answer_key}, SessionClock::now(), file_time_now()};
    });
}

void App::update_tab_statuses(Frame& frame) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        TabSession& t = tabs[i];
        TabStatus st;
        st.in_claude_set = t.child_pid && share_holds(claude_tab_pids, *t.child_pid);
        st.hook_state_known = share_holds(claude_states, t.tab_id);
        // A hook state left by a Claude that is gone: the watcher drops it
        // once the file is deleted, and the tab falls back to the guess.
        if (!st.hook_state_known || st.in_claude_set) orphan_states_removed.erase(t.tab_id);
        if (orphan_rule(t.hook_state_since, st.hook_state_known, st.in_claude_set, frame.now)) {
            remove_hook_state_file(t.tab_id);
            orphan_states_removed.insert(t.tab_id);
        }
        // Nothing else may paint an idle window when the rule's time is up.
        if (t.hook_state_since)
            frame.request_repaint_after(
                std::chrono::ceil<milliseconds>(*t.hook_state_since + kOrphanAfter - frame.now) + milliseconds(1));
        st.activity = tab_activity(i);
        // Its file is gone; only the watcher has not dropped the word yet.
        if (orphan_states_removed.count(t.tab_id) != 0) st.activity = ActivityState::NotRunning;
        t.status = st;
    }
}

void App::update_claude_states(Frame& frame) {
    bool busy = false;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        TabSession& t = tabs[i];
        const ActivityState activity = t.status.activity;
        const ActivityState previous = t.last_activity;
        t.last_activity = activity;
        if (report_claude_states && activity != previous)
            std::fprintf(stderr, "orvane-claude %s %s\n", t.tab_id.c_str(), activity_name(activity));
        const bool watched = i == active_tab && window_focused;
        ClaudeNotice notice = next_notice(previous, activity, watched, t.needs_you_seen);
        if (notice != ClaudeNotice::None) {
            toast = Toast{notice_text(notice, tab_display_name(i)), frame.now};
            if (!window_focused) frame.request_attention();
        }
        busy = busy || activity == ActivityState::Working || activity == ActivityState::Waiting;
    }
    if (busy) frame.request_repaint_after(milliseconds(40));
}

bool App::tab_runs_claude(std::size_t i) const { return i < tabs.size() && tabs[i].status.claude_running(); }

std::size_t App::tabs_running_claude() const {
    std::size_t n = 0;
    for (const TabSession& t : tabs) n += t.status.claude_running();
    return n;
}

void App::enable_claude_hooks() {
    HookInstallResult r = install_claude_hooks();
    if (r.ok) hooks_installed = true;
    show_toast(std::move(r.toast));
}

void App::update_claude_update_confirmation(Frame& frame) {
    if (!confirm_claude_update) return;
    // One modal at a time: while the close dialog asks, this one waits.
    if (!pending_confirm.is_none()) return;
    ui::ConfirmChoice cell = ui::ConfirmChoice::Undecided;
    const bool dismissed = ui::claude_update_modal(tabs_running_claude(), cell, frame.input);
    apply_claude_update_outcome(confirm_outcome(cell, dismissed));
}

void App::apply_claude_update_outcome(ConfirmOutcome outcome) {
    if (outcome == ConfirmOutcome::Undecided) return;
    confirm_claude_update = false;
    if (outcome == ConfirmOutcome::Confirm) start_kill_all_job();
}

void App::start_kill_all_job() {
    KillAllJob job = make_shared_cell<std::optional<KillAllReport>>();
    // A thread that cannot be started ends the program (the exception is not
    // caught).
    ProcessSource source = kill_all_source ? kill_all_source : system_process_source();
    TreeKiller killer = kill_all_killer ? kill_all_killer : [](std::uint32_t pid, std::uint64_t start_time) {
        platform::kill_process_tree(pid, start_time);
    };
    // A process named claude counts only in a tab where Claude Code ran our hook.
    std::vector<std::uint32_t> hook_shells;
    for (const TabSession& t : tabs)
        if (t.child_pid && t.status.hook_state_known) hook_shells.push_back(*t.child_pid);
    platform::start_named_thread("kill-all", [job, r = repaint, source, killer, hook_shells] {
        kill_all_claude(job, r, source, killer, hook_shells);
    });
    kill_all_job = job;
    show_toast("\u2733 Closing every Claude session\u2026");
}

void App::update_kill_all_job(Frame& frame) {
    if (!kill_all_job) return;
    std::optional<KillAllReport> report = read_shared(*kill_all_job);
    if (!report) return;
    kill_all_job.reset();
    for (const auto& t : tabs) remove_hook_state_file(t.tab_id);
    if (spawn_tab(default_start_folder())) {
        active_tab = tabs.size() - 1;
        write_to_tab(tabs.back(), "claude update\r");
    }
    show_toast(kill_all_toast(*report));
}

}  // namespace orvane
