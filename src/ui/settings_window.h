// The settings window: title, colour palette, window options, the version
// with its install button, background opacity and font size. Every edit goes
// straight into the live Config; the outcome tells the host what it must
// still do (mark dirty, switch the palette, start the installer).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/theme.h"
#include "platform/input_events.h"
#include "ui/sidebar_panel.h"

namespace orvane::ui {

struct SettingsOutcome {
    bool changed = false;
    bool palette_changed = false;
    bool install_requested = false;
};

// What the window reads and writes besides the Config.
struct SettingsContext {
    bool* backdrop_failed = nullptr;         // cleared when the live-wallpaper box changes
    bool live_wallpaper_offered = true;      // false where the system has no backdrop (Linux)
    std::optional<ReleaseBadge> release;     // a newer release, when the update check found one
    std::string update_host;                 // the update service's host name, for two hover texts
    // Brings launch at sign-in in line with the new value; an error text on failure.
    std::function<std::optional<std::string>(bool)> set_launch_at_sign_in;
    std::optional<std::string>* notice = nullptr;  // receives the sign-in error's notice
};

// The palette row the stored name selects: trimmed, ASCII case-insensitive,
// table order; none found gives the first (Neon).
std::size_t selected_palette_row(std::string_view stored);

// The window's content.
void settings_window(Config& config, SettingsOutcome& outcome, SettingsContext& ctx);
// One palette row in that palette's own colours; returns whether it was clicked.
bool palette_option_row(const Palette& palette, bool selected);
// "orvane 1.0.0" and, with a release known, its install button.
void settings_version_row(const SettingsContext& ctx, bool& install_requested);

// The host's window: "Settings", 340 px wide, anchored 60 px below the top
// centre, not resizable or collapsible, filled with the surface colour.
// Returns whether the window was closed by its close button or Escape.
bool show_settings_window(Config& config, SettingsOutcome& outcome, SettingsContext& ctx,
                          const platform::InputEvents& input);

}  // namespace orvane::ui
