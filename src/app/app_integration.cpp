// Usage statistics, the update check, launch at sign-in and the live-wallpaper
// backdrop.
#include "app/app.h"

namespace orvane {

void App::startup_usage_stats() {
    // With usage_stats on: the install id, the per-run id and the heartbeat
    // thread go here (usage statistics).
}

void App::startup_update_check() {
    // update_info, and with check_for_updates on the update-check thread,
    // go here (update check).
}

void App::startup_launch_at_sign_in(Instant now) {
    // Bringing the autostart entry in line with launch_at_login goes here;
    // a failure sets the toast "Could not update launch at sign-in: {}".
}

void App::update_backdrop(Frame& frame) {
    // Keeping the live-wallpaper backdrop under the window goes here.
}

void App::update_release_notice(Frame& frame) {
    // Announcing a newly found release once goes here (update check).
}

}  // namespace orvane
