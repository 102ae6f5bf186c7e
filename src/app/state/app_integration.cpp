// Usage statistics, the update check, launch at sign-in and the live-wallpaper
// backdrop.
#include "app/state/app.h"
#include "integration/launch_at_login.h"
#include "integration/install_command.h"
#include "integration/service.h"
#include "platform/launch_at_sign_in.h"
#include "platform/folders.h"
#include "platform/thread.h"
#include "terminal/pty/tab_session.h"

namespace orvane {

void App::startup_usage_stats() {
    if (!config.usage_stats || config_unreadable) return;
    auto folders = platform::resolve_app_folders();
    if (!folders) return;
    auto ids = make_telemetry_ids(folders->config_dir);
    if (!ids) return;
    telemetry = std::make_shared<const TelemetryIds>(std::move(*ids));
    usage_events_on->store(true);
    platform::start_named_thread("heartbeat", [ids = telemetry, on = usage_events_on] { run_heartbeat(ids, on); });
}

void App::follow_usage_stats() {
    // Ticking it again within the run resumes what this run started; a run
    // that began with it off has no identity and waits for the next start.
    if (telemetry) usage_events_on->store(config.usage_stats);
}

void App::send_close_event() {
    if (telemetry && config.usage_stats)
        post_usage_event(update_service_base(), usage_event_json(*telemetry, UsageEvent::Close), false);
}

void App::startup_update_check() {
    if (config.check_for_updates) 
        platform::start_named_thread("update-check", [info = update_info, r = repaint] { run_update_check(info, r); });
}

void App::startup_launch_at_sign_in(Instant now) {
    // Defaults standing in for a file that could not be read are no choice
    // of the user's: an entry they removed is not written back.
    if (config_unreadable) return;
    // The desktop's own switch (its autostart settings hide the entry): the
    // user turned it off there, and the setting shows it off.
    if (config.launch_at_login && platform::launch_at_sign_in_disabled_by_desktop()) {
        config.launch_at_login = false;
        return;
    }
    if (auto failure = follow_launch_at_login(config.launch_at_login)) toast = Toast{std::move(*failure), now};
}

void App::update_backdrop(Frame& frame) {
    backdrop_frame_step(*backdrop_windows, backdrop, backdrop_failed, config.live_wallpaper,
                        native_main_window(), [&](std::string text) { toast = Toast{std::move(text), frame.now}; });
}

App::~App() { destroy_backdrop(*backdrop_windows, backdrop); }

void App::update_release_notice(Frame& frame) {
    auto info = read_update_info(update_info);
    if (!info || announced_update == info->version) return;
    toast = Toast{"⬆ orvane " + info->version + " is available · click ⬆ in the sidebar to install", frame.now};
    announced_update = info->version;
}

std::optional<ui::ReleaseBadge> App::release_badge() const {
    auto info = read_update_info(update_info);
    if (!info) return std::nullopt;
    return ui::ReleaseBadge{info->version, info->notes};
}

void App::install_latest_release() {
    // A command that cannot succeed is not typed, and no "Installing" shows for it.
    const InstallerSigner signer = installer_signer();
    if (auto why = install_blocker(signer)) {
        show_toast("⬆ Cannot install the update: " + *why);
        return;
    }
    const std::size_t before = tabs.size();
    spawn_tab(default_start_folder());
    if (tabs.size() == before) return;
    active_tab = tabs.size() - 1;
    write_to_tab(tabs.back(), install_command(update_service_base(), signer));
    show_toast("⬆ Installing the latest orvane · restart orvane when it finishes");
}

}  // namespace orvane
