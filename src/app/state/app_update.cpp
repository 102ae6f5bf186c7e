// The frame update: the steps in the order they run each frame.
#include "app/state/app.h"
#include "app/host/gui_host.h"
#include "platform/file_dialog.h"
#include "terminal/pty/tab_session.h"

namespace orvane {

void App::update(Frame& frame) {
    frame_now = frame.now;
    update_backdrop(frame);
    update_focus(frame);
    update_tab_statuses(frame);
    update_close_request(frame);
    update_config_file(frame);
    update_claude_states(frame);
    if (!close_ended_tabs(frame)) return;
    update_restore(frame);
    end_overdue_sync_updates(frame);
    update_open_menu(frame);
    update_shortcuts(frame);
    // A key a shortcut took must not also reach a widget.
    hide_taken_input_from_widgets(frame.input);
    update_left_panel(frame);
    update_right_panel(frame);
    update_central_area(frame);
    update_diff_window(frame);
    update_command_palette(frame);
    update_settings_window(frame);
    update_close_confirmation(frame);
    update_claude_update_confirmation(frame);
    update_kill_all_job(frame);
    update_release_notice(frame);
    update_file_dialog(frame);
    follow_usage_stats();  // the checkbox or an import may have turned it off
    update_toast(frame);
    const std::optional<Toast> toast_drawn = toast;
    update_window_title(frame);
    update_watch_lists(frame);
    update_session_and_save(frame);
    keyboard_for_open_menu();
    // A toast posted after the toast step (a failed save) is drawn by the
    // next frame, which must come now rather than with the next input.
    if (toast && (!toast_drawn || toast_drawn->shown_at != toast->shown_at || toast_drawn->text != toast->text))
        frame.request_repaint_after(milliseconds(0));
}

void App::on_exit() {
    // Records the open tabs, saves whether or not anything is dirty, then
    // sends the "close" usage event without waiting for it. The tabs'
    // processes are dead before the program ends.
    const Instant now = Clock::now();
    record_open_tabs(now);
    save_config(now);
    send_close_event();
    platform::end_file_dialogs();
    kill_tab_processes_now(tabs);
}

}  // namespace orvane
