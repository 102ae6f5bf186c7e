// Building the application state, step by step in start-up order.
#include "app/state/app.h"
#include "app/rules/shell.h"
#include "platform/system.h"

namespace orvane {

std::unique_ptr<App> App::create(CreationContext& ctx, std::optional<std::string> start_folder) {
    auto app = std::make_unique<App>();
    App& a = *app;
    a.repaint = ctx.repaint;
    a.frame_now = ctx.now;

    std::optional<std::string> load_message = a.startup_load_config();
    std::optional<std::string> font_message = a.startup_fonts(ctx);
    a.startup_palette(ctx);
    a.startup_shell();
    a.startup_usage_stats();
    a.startup_git_watcher();
    a.startup_port_watcher();
    a.startup_claude_watcher();
    a.startup_check_claude_hooks();
    a.config_polled_at = ctx.now;
    a.startup_update_check();
    // The record itself: every member starts at its default (no tabs, no
    // toast, every dialog closed, empty window title).
    a.startup_config_mtime();
    a.startup_config_watch();
    a.startup_restore_tabs();
    a.startup_open_start_folder(start_folder);
    a.startup_default_tab();
    a.startup_clamp_active_tab();
    if (font_message) load_message = load_message ? *load_message + "\n" + *font_message : *font_message;
    if (load_message) a.toast = Toast{*load_message, ctx.now, true};
    a.startup_launch_at_sign_in(ctx.now);
    a.starting_up = false;
    return app;
}

void App::startup_shell() {
    resolved_shell = resolve_shell(config.shell, platform::get_env);
}

}  // namespace orvane
