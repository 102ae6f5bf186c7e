/*
 * Holds the active palette index and turns palette colours into the toolkit's style. Colours are
 * kept premultiplied: round_channel, mix, scaled and dim compute channels with half-up rounding,
 * and to_imvec4 divides the alpha back out before anything reaches the toolkit.
 * apply_palette_visuals resets the style to the dark default, writes the eight PaletteVisuals
 * slots, then overwrites the remaining toolkit colours from the palette, so the last assignment to
 * a slot wins.
 */
#include "config/theme.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "text/unicode.h"

namespace orvane {
namespace {

// Unclamped; only active_palette() reads it, and that clamps.
std::size_t g_active_palette = 0;

bool equal_ascii_fold(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Only A-Z are folded, so names with non-ASCII letters match only byte for byte.
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

std::uint8_t round_channel(float x) {
    // Written so that NaN fails the first test and never reaches the cast.
    if (!(x >= 0.0f)) return 0;
    if (x >= 255.0f) return 255;
    // Callers pass the product plus 0.5, so truncation here rounds half up: 24.5 arrives as 25.0
    // and gives 25, while 24.4 arrives as 24.9 and gives 24.
    return static_cast<std::uint8_t>(x);
}

// An opaque colour between a and b: b's share is f.
Rgba mix(Rgba a, Rgba b, float f) {
    // Each channel is a + (b - a) x f, so mixing 0 towards 200 at 0.12 gives 24 + 0.5 = 24.5,
    // truncated to 24; alpha is forced to 255 whatever the inputs hold.
    auto ch = [&](std::uint8_t x, std::uint8_t y) { return round_channel(float(x) + (float(y) - float(x)) * f + 0.5f); };
    return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), 255};
}

ImVec4 to_imvec4(Rgba c) {
    // Zero alpha has no straight-alpha colour and would divide by zero, so it maps to transparent
    // black.
    if (c.a == 0) return ImVec4(0, 0, 0, 0);
    const float a = c.a / 255.0f;
    // Undoes the premultiplication: a dimmed channel of 100 at alpha 168 becomes 100/255/0.659,
    // about 0.595; the min keeps a channel above its alpha from exceeding 1.
    auto un = [&](std::uint8_t v) { return std::min(1.0f, v / 255.0f / a); };
    return ImVec4(un(c.r), un(c.g), un(c.b), a);
}

}  // namespace

std::size_t palette_index_for_name(std::string_view name) {
    const std::string_view wanted = text::trim_unicode_space(name);
    for (std::size_t i = 0; i < palettes.size(); ++i)
        if (equal_ascii_fold(wanted, palettes[i].name)) return i;
    return 0;
}

// With seven palettes, a stored index of 9 reads as 6 (Graphite).
std::size_t active_palette() { return std::min(g_active_palette, palettes.size() - 1); }
void set_active_palette(std::size_t index) { g_active_palette = index; }
const Palette& current_palette() { return palettes[active_palette()]; }

Rgba scaled(Rgba c, float f) {
    // Alpha is scaled along with the colours, so an opaque foreground times 0.08 gets alpha 20
    // (20.4 + 0.5, truncated), the faint premultiplied wash used for hovered rows.
    auto ch = [&](std::uint8_t v) { return round_channel(float(v) * f + 0.5f); };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Rgba dim(Rgba c) {
    auto ch = [](std::uint8_t v) { return round_channel(float(v) * 0.66f + 0.5f); };
    // 168 is 255 x 0.66 rounded, so the result stays a consistent premultiplied colour at about
    // two-thirds coverage.
    return Rgba{ch(c.r), ch(c.g), ch(c.b), 168};
}

Rgba xterm_color(std::uint8_t i) {
    if (i < 16) return current_palette().ansi[i];
    if (i < 232) {
        const int j = i - 16;
        // Levels run 0, 95, 135, 175, 215, 255; index 196 gives j = 180, so red level 5, green 0
        // and blue 0: pure red.
        auto level = [](int k) { return std::uint8_t(k == 0 ? 0 : 55 + 40 * k); };
        return Rgba{level(j / 36), level((j / 6) % 6), level(j % 6), 255};
    }
    // The 24 greys step by 10, from 8 at index 232 to 238 at index 255.
    const auto grey = std::uint8_t(8 + 10 * (i - 232));
    return Rgba{grey, grey, grey, 255};
}

PaletteVisuals palette_visuals(const Palette& p) {
    return PaletteVisuals{
        .text_edit_bg = p.background,
        .extreme_bg = p.background,
        .border_stroke = p.surface,
        .label_text = scaled(p.foreground, 0.85f),
        .selection_fill = scaled(p.accent, 0.5f),
        .hyperlink = p.accent,
        .window_fill = p.surface,
        .panel_fill = p.panel,
    };
}

PaletteVisuals current_visuals() { return palette_visuals(current_palette()); }

void apply_palette_visuals(ImGuiStyle& style) {
    // Every colour back to the toolkit's dark default, so that nothing a
    // previous palette set survives; sizes and radii are left alone.
    ImGui::StyleColorsDark(&style);
    const PaletteVisuals v = current_visuals();
    ImVec4* c = style.Colors;
    c[ImGuiCol_FrameBg] = to_imvec4(v.text_edit_bg);
    c[ImGuiCol_ScrollbarBg] = to_imvec4(v.extreme_bg);
    c[ImGuiCol_Border] = to_imvec4(v.border_stroke);
    c[ImGuiCol_Separator] = to_imvec4(v.border_stroke);
    c[ImGuiCol_Text] = to_imvec4(v.label_text);
    c[ImGuiCol_TextSelectedBg] = to_imvec4(v.selection_fill);
    c[ImGuiCol_Header] = to_imvec4(v.selection_fill);
    c[ImGuiCol_WindowBg] = to_imvec4(v.window_fill);
    c[ImGuiCol_PopupBg] = to_imvec4(v.window_fill);
    c[ImGuiCol_ChildBg] = to_imvec4(v.panel_fill);

    // Everything else the toolkit draws follows the palette as well, so that
    // no widget keeps the toolkit's own blue on any palette.
    const Palette& p = current_palette();
    auto set = [&](ImGuiCol col, Rgba colour) { c[col] = to_imvec4(colour); };
    constexpr Rgba clear{0, 0, 0, 0};
    set(ImGuiCol_TextDisabled, p.muted);
    // Scroll areas show the fill of the panel they are in, whose opacity
    // follows the background opacity.
    set(ImGuiCol_ChildBg, clear);
    set(ImGuiCol_BorderShadow, clear);
    set(ImGuiCol_FrameBgHovered, mix(p.background, p.accent, 0.12f));
    set(ImGuiCol_FrameBgActive, mix(p.background, p.accent, 0.22f));
    set(ImGuiCol_TitleBg, p.panel);
    set(ImGuiCol_TitleBgActive, mix(p.surface, p.accent, 0.22f));
    set(ImGuiCol_TitleBgCollapsed, p.panel);
    set(ImGuiCol_MenuBarBg, p.panel);
    set(ImGuiCol_ScrollbarGrab, scaled(p.muted, 0.5f));
    set(ImGuiCol_ScrollbarGrabHovered, scaled(p.muted, 0.75f));
    set(ImGuiCol_ScrollbarGrabActive, p.muted);
    set(ImGuiCol_CheckMark, p.accent);
    set(ImGuiCol_SliderGrab, scaled(p.accent, 0.8f));
    set(ImGuiCol_SliderGrabActive, p.accent);
    set(ImGuiCol_Button, mix(p.surface, p.accent, 0.18f));
    set(ImGuiCol_ButtonHovered, mix(p.surface, p.accent, 0.32f));
    set(ImGuiCol_ButtonActive, mix(p.surface, p.accent, 0.46f));
    // A hovered row is a faint wash, unlike the accent of a selected one.
    set(ImGuiCol_HeaderHovered, scaled(p.foreground, 0.08f));
    set(ImGuiCol_HeaderActive, scaled(p.accent, 0.6f));
    set(ImGuiCol_SeparatorHovered, scaled(p.accent, 0.6f));
    set(ImGuiCol_SeparatorActive, p.accent);
    set(ImGuiCol_ResizeGrip, scaled(p.accent, 0.2f));
    set(ImGuiCol_ResizeGripHovered, scaled(p.accent, 0.6f));
    set(ImGuiCol_ResizeGripActive, scaled(p.accent, 0.9f));
    set(ImGuiCol_Tab, p.surface);
    set(ImGuiCol_TabHovered, mix(p.surface, p.accent, 0.32f));
    set(ImGuiCol_TabActive, mix(p.surface, p.accent, 0.22f));
    set(ImGuiCol_TabUnfocused, p.panel);
    set(ImGuiCol_TabUnfocusedActive, p.surface);
    set(ImGuiCol_PlotLines, scaled(p.foreground, 0.6f));
    set(ImGuiCol_PlotLinesHovered, p.warning);
    set(ImGuiCol_PlotHistogram, p.accent);
    set(ImGuiCol_PlotHistogramHovered, p.warning);
    set(ImGuiCol_TableHeaderBg, p.surface);
    set(ImGuiCol_TableBorderStrong, scaled(p.muted, 0.6f));
    set(ImGuiCol_TableBorderLight, p.surface);
    set(ImGuiCol_TableRowBg, clear);
    set(ImGuiCol_TableRowBgAlt, scaled(p.foreground, 0.04f));
    set(ImGuiCol_DragDropTarget, p.warning);
    set(ImGuiCol_NavHighlight, p.accent);
    set(ImGuiCol_NavWindowingHighlight, scaled(p.foreground, 0.7f));
    set(ImGuiCol_NavWindowingDimBg, scaled(p.background, 0.5f));
    // The backdrop behind a dialog darkens the interface.
    set(ImGuiCol_ModalWindowDimBg, scaled(p.background, 0.6f));
}

void apply_palette_visuals(ImGuiContext* context) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // ImGui::GetStyle reads the current context, so the target is made current for the call and
    // the caller's context is restored afterwards.
    ImGui::SetCurrentContext(context);
    apply_palette_visuals(ImGui::GetStyle());
    ImGui::SetCurrentContext(previous);
}

// Converting through to_imvec4 first means the packed value holds straight alpha.
std::uint32_t to_im_col32(Rgba c) { return ImGui::ColorConvertFloat4ToU32(to_imvec4(c)); }

}  // namespace orvane
