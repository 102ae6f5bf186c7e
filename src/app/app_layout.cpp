// The frame steps that lay out the window: shortcuts, panels, the terminal
// view and the windows over them.
#include "app/app.h"

namespace orvane {

void App::update_shortcuts(Frame& frame) {
    // dispatch_shortcuts goes here, then active_tab is kept below the number
    // of tabs.
}

void App::update_left_panel(Frame& frame) {
    // The resizable left panel (150 to 420 px) with sidebar_panel goes here.
}

void App::update_right_panel(Frame& frame) {
    // With show_right_panel: the resizable right panel (200 to 520 px) with
    // right_panel goes here.
}

void App::update_central_area(Frame& frame) {
    // The active tab's terminal view goes here; empty while no tab exists.
}

void App::update_diff_window(Frame& frame) {
    // The diff window, while diff_view is present, goes here.
}

void App::update_command_palette(Frame& frame) {
    // The command palette, while it is open, goes here.
}

void App::update_settings_window(Frame& frame) {
    // The settings window, while settings_open, goes here.
}

}  // namespace orvane
