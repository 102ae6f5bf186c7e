// The frame step of the settings window and what its changes set off.
#include <imgui.h>

#include "app/state/app.h"
#include "app/rules/command_table.h"
#include "integration/backdrop_windows.h"
#include "platform/launch_at_sign_in.h"
#include "ui/settings_window.h"

namespace orvane {

void App::update_settings_window(Frame& frame) {
    if (!settings_open) return;
    ui::SettingsContext ctx;
    // The pointer lets the window write this instance's backdrop failure flag directly.
    ctx.backdrop_failed = &backdrop_failed;
    ctx.live_wallpaper_offered = live_wallpaper_supported();
    ctx.release = release_badge();
    ctx.update_host = update_service_host();
    ctx.set_launch_at_sign_in = platform::set_launch_at_sign_in;
    std::optional<std::string> notice;
    // The window fills this local string, and it becomes a toast once the window returns.
    ctx.notice = &notice;
    ui::SettingsOutcome outcome;
    const bool closed = ui::show_settings_window(config, outcome, ctx, frame.input);
    if (notice) show_toast(std::move(*notice));
    if (outcome.install_requested) install_latest_release();
    // A new palette is made active and its visuals applied, and changed is forced on so the choice
    // gets saved.
    if (outcome.palette_changed) {
        set_active_palette(palette_index_for_name(config.palette));
        apply_palette_visuals(ImGui::GetCurrentContext());
        outcome.changed = true;
    }
    if (outcome.changed) mark_dirty(frame.now);
    // The flag is cleared only after the outcome is applied, so changes made in the closing frame
    // are still saved.
    if (closed) settings_open = false;
}

}  // namespace orvane
