// The frame steps about the main window: focus, the close request and its
// confirmation, and the title.
#include <string>

#include "app/state/app.h"
#include "app/rules/frame_rules.h"
#include "ui/confirm_dialogs.h"

namespace orvane {

// A frame that reports no focus state counts the window as focused.
void App::update_focus(Frame& frame) { window_focused = frame.focused.value_or(true); }

void App::update_close_request(Frame& frame) {
    // Once a close has been confirmed, later close requests go through untouched; otherwise a
    // close with any tab running Claude is cancelled and replaced by the window question,
    // overwriting any open tab question.
    if (!frame.close_requested || close_confirmed) return;
    if (tabs_running_claude() > 0) {
        frame.cancel_close();
        pending_confirm = PendingConfirm::close_window();
    }
}

void App::update_close_confirmation(Frame& frame) {
    if (pending_confirm.is_none()) return;
    std::string message;
    // The question is checked again each frame, so it follows tabs that end or close while it is
    // open.
    if (pending_confirm.kind == PendingConfirm::Kind::ConfirmCloseWindow) {
        const std::size_t n = tabs_running_claude();
        // Every Claude has ended since the question was asked: nothing is
        // left to ask about, and the close goes ahead.
        if (n == 0) return apply_close_confirm_outcome(frame, ConfirmOutcome::Confirm);
        message = ui::close_window_message(n);
    } else {
        // The tab may have gone since the question was asked; the question then goes with it,
        // unanswered.
        if (pending_confirm.tab >= tab_count()) {
            pending_confirm = PendingConfirm::none();
            return;
        }
        if (!tab_runs_claude(pending_confirm.tab)) return apply_close_confirm_outcome(frame, ConfirmOutcome::Confirm);
        message = ui::close_tab_message(tab_display_name(pending_confirm.tab));
    }
    // The choice starts undecided every frame; only the modal's answer this frame decides it.
    ui::ConfirmChoice cell = ui::ConfirmChoice::Undecided;
    const bool dismissed = ui::close_confirm_modal(message, cell, frame.input);
    apply_close_confirm_outcome(frame, confirm_outcome(cell, dismissed));
}

void App::apply_close_confirm_outcome(Frame& frame, ConfirmOutcome outcome) {
    switch (outcome) {
    case ConfirmOutcome::Undecided:
        return;
    case ConfirmOutcome::Dismissed:
    case ConfirmOutcome::Cancel:
        pending_confirm = PendingConfirm::none();
        return;
    case ConfirmOutcome::Confirm: {
        // The question is cleared before acting, so a close it triggers never sees it still open.
        PendingConfirm was = pending_confirm;
        pending_confirm = PendingConfirm::none();
        if (was.kind == PendingConfirm::Kind::ConfirmCloseWindow) {
            // Without this flag the close request from frame.close() would be cancelled again by
            // update_close_request.
            close_confirmed = true;
            frame.close();
        } else if (was.kind == PendingConfirm::Kind::ConfirmCloseTab) {
            close_tab(frame, was.tab);
        }
        return;
    }
    }
}

App::ConfirmOutcome App::confirm_outcome(ui::ConfirmChoice cell, bool dismissed) {
    switch (ui::settle_choice(cell, dismissed)) {
    // A dismissal counts as Dismissed only when nothing was chosen; both it and Cancel clear the
    // question.
    case ui::ConfirmChoice::Cancel: return dismissed && cell == ui::ConfirmChoice::Undecided ? ConfirmOutcome::Dismissed : ConfirmOutcome::Cancel;
    case ui::ConfirmChoice::Confirm: return ConfirmOutcome::Confirm;
    case ui::ConfirmChoice::Undecided: break;
    }
    return ConfirmOutcome::Undecided;
}

void App::update_window_title(Frame& frame) {
    std::optional<std::string> name = active_tab_display_name();
    // With no active tab the title keeps its last value, and an unchanged title is never sent
    // again.
    if (!name) return;
    std::string t = window_title_for(*name, title_setting());
    if (t == window_title) return;
    frame.set_title(t);
    window_title = std::move(t);
}

}  // namespace orvane
