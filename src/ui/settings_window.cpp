/*
 * Draws the settings window's content and hosts it in a fixed window. Every edit is written
 * straight into Config, and SettingsOutcome flags tell the host what follow-up work is needed.
 * Each frame, show_settings_window clears the outcome, handles Escape, then places and colours the
 * window before calling settings_window. settings_window draws, top to bottom, the title field,
 * one row per palette, the window checkboxes, the version row and the two sliders. SettingsContext
 * supplies optional callbacks and pointers, and each one is checked before it is used.
 */
#include "ui/settings_window.h"

#include <cmath>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/desktop_words.h"
#include "ui/widgets.h"
#include "version/version.h"

namespace orvane::ui {
namespace {

// Shows the text as a single tooltip line, only while the item just drawn is hovered.
void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered()) {
        tooltip_lines({text});
    }
}

}  // namespace

std::size_t selected_palette_row(std::string_view stored) { return palette_index_for_name(stored); }

// The row is one invisible button of the full available width (never below 1 px) and 26 px tall.
// The selection fill and outline use that palette's own accent, while the hover fill uses the
// active palette's panel colour.
bool palette_option_row(const Palette& pal, bool selected) {
    const Palette& active = current_palette();
    const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    const bool clicked = ImGui::InvisibleButton("##palette", ImVec2(w, 26));
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const float cy = (a.y + b.y) * 0.5f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (selected) dl->AddRectFilled(a, b, im(scaled(pal.accent, 0.18f)), 4);
    else if (hovered) dl->AddRectFilled(a, b, im(scaled(active.panel, 0.8f)), 4);
    if (selected) dl->AddRect(ImVec2(a.x + 0.5f, a.y + 0.5f), ImVec2(b.x - 0.5f, b.y - 0.5f), im(pal.accent), 4, 0, 1);
    paint_text(dl, 13, ImVec2(a.x + 8, cy), ImVec2(0, 0.5f), selected ? pal.accent : active.foreground, pal.name);
    const Rgba dots[6] = {pal.background, pal.accent, pal.accent_alt, pal.success, pal.warning, pal.danger};
    for (int i = 0; i < 6; ++i) {
        // The six swatches are right-aligned 16 px apart: i = 5 sits at b.x - 12 and i = 0 at b.x
        // - 92, each with radius 6.
        const ImVec2 c(b.x - 12 - 16.0f * float(5 - i), cy);
        dl->AddCircleFilled(c, 6, im(dots[i]));
        // A faint outline keeps a swatch visible when its colour matches the row behind it.
        dl->AddCircle(c, 6, im(Rgba{40, 40, 40, 40}), 0, 1);
    }
    return clicked;
}

void settings_version_row(const SettingsContext& ctx, bool& install_requested) {
    colored_label(std::string("orvane ") + kVersion, current_palette().muted);
    if (ctx.release) {
        ImGui::SameLine();
        // The version is outside text: drawn as given, never part of the id.
        if (text_button("##install", "\u2b06 Install " + ctx.release->version)) install_requested = true;
    }
}

void settings_window(Config& config, SettingsOutcome& out, SettingsContext& ctx) {
    const Palette& active = current_palette();
    muted_label("TITLE");
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (text_field("##title", "Orvane", config.title)) out.changed = true;
    small_label("Shown in the sidebar header and the window title.", active.muted);

    ImGui::Dummy(ImVec2(0, 8));
    muted_label("COLOR PALETTE");
    const std::size_t selected = selected_palette_row(config.palette);
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        ImGui::PushID(int(i));
        // Clicking the row that is already selected changes nothing, so palette_changed is raised
        // only when the stored name actually changes.
        if (palette_option_row(palettes[i], i == selected) && i != selected) {
            config.palette = std::string(palettes[i].name);
            out.palette_changed = true;
        }
        ImGui::PopID();
    }

    ImGui::Dummy(ImVec2(0, 8));
    muted_label("WINDOW");
    if (ctx.live_wallpaper_offered) {
        if (ImGui::Checkbox("Live wallpaper behind the terminal", &config.live_wallpaper)) {
            // Toggling the box resets any earlier backdrop failure flag, when the host passed one.
            if (ctx.backdrop_failed) *ctx.backdrop_failed = false;
            out.changed = true;
        }
        hover_text("Mirrors the desktop wallpaper (Wallpaper Engine included) so it shows through even with other "
                   "windows behind");
    }
    // The setting is marked changed even when no callback is set or the callback fails. A failure
    // reaches the user only when a notice pointer was given.
    if (ImGui::Checkbox("Launch at sign-in", &config.launch_at_login)) {
        if (ctx.set_launch_at_sign_in) {
            if (auto err = ctx.set_launch_at_sign_in(config.launch_at_login); err && ctx.notice)
                *ctx.notice = "Could not update launch at sign-in: " + *err;
        }
        out.changed = true;
    }
    hover_text(std::string("Starts orvane when you sign in to ") + platform::desktop_words().sign_in_to +
               ", reopening your saved tabs");
    if (ImGui::Checkbox("Check for updates", &config.check_for_updates)) out.changed = true;
    hover_text("Looks for new releases on " + ctx.update_host + " (applies next launch)");
    if (ImGui::Checkbox("Send anonymous usage stats", &config.usage_stats)) out.changed = true;
    hover_text("A random install id and this run's id, with the version, sent to " + ctx.update_host +
               " when orvane opens, as a heartbeat every 30 minutes while it runs, and when it closes. Unticking "
               "stops them at once.");

    settings_version_row(ctx, out.install_requested);

    // The sliders leave room for the longer label at their right, which the
    // toolkit's default width would push past the window's edge.
    const float slider_width = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize("Background opacity").x -
                               ImGui::GetStyle().ItemInnerSpacing.x;
    ImGui::SetNextItemWidth(std::max(1.0f, slider_width));
    // Both sliders keep a typed value (Ctrl+click) inside their range, and
    // the value is clamped again before it is stored.
    float opacity = config.background_opacity;
    // The slider edits a local copy. Config is written only after a change, with the value clamped
    // to 0–1.
    if (ImGui::SliderFloat("Background opacity", &opacity, 0.0f, 1.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp)) {
        config.background_opacity = std::clamp(opacity, 0.0f, 1.0f);
        out.changed = true;
    }
    hover_text("Below 1.0 the desktop wallpaper shows through");
    float size = config.font_size;
    ImGui::SetNextItemWidth(std::max(1.0f, slider_width));
    if (ImGui::SliderFloat("Font size", &size, 8.0f, 40.0f, "%.0f", ImGuiSliderFlags_AlwaysClamp)) {
        // Whole steps between 8 and 40.
        size = std::clamp(std::round(size), 8.0f, 40.0f);
        if (size != config.font_size) {
            config.font_size = size;
            out.changed = true;
        }
    }
}

bool show_settings_window(Config& config, SettingsOutcome& outcome, SettingsContext& ctx,
                          const platform::InputEvents& input) {
    // Clearing the outcome first means its flags describe only this frame's edits.
    outcome = {};
    const bool escape = key_pressed(input, platform::keys::Escape);
    // Escape closes the window; the title field must not also revert on it.
    if (escape) hide_key_from_widgets(platform::keys::Escape);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // A pivot of (0.5, 0) centres the window horizontally on the work area, with its top edge 60
    // px below the work area's top.
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + 60), ImGuiCond_Always,
                            ImVec2(0.5f, 0));
    // A height of 0 lets the window size itself to its content each frame.
    ImGui::SetNextWindowSize(ImVec2(340, 0), ImGuiCond_Always);
    // In a small window the settings scroll rather than run off its bottom.
    keep_next_window_inside(60, 12);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im(current_palette().surface));
    bool open = true;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Settings", &open, flags)) settings_window(config, outcome, ctx);
    // End and PopStyleColor run whether or not Begin returned true, keeping the window and style
    // stacks balanced.
    ImGui::End();
    ImGui::PopStyleColor();
    // True when the close button cleared open or Escape was pressed this frame.
    return !open || escape;
}

}  // namespace orvane::ui
