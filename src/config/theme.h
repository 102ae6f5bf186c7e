// The seven built-in colour palettes, the active one, the toolkit visuals
// derived from it and the xterm colour cube.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct ImGuiContext;
struct ImGuiStyle;

namespace orvane {

// Four 8-bit channels in premultiplied form; a palette colour is opaque.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

// An opaque colour from rrggbb.
constexpr Rgba rgb(std::uint32_t hex) {
    return Rgba{std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), 255};
}

struct Palette {
    std::string_view name;     // display name and the value of the `palette` key
    std::array<Rgba, 16> ansi; // terminal colours 0-15
    Rgba background;           // terminal background; toolkit extreme and text-edit backgrounds
    Rgba foreground;           // terminal foreground; interface text
    Rgba panel;                // side-panel fill
    Rgba surface;              // window fill, borders of non-interactive widgets
    Rgba muted;                // secondary text
    Rgba accent;               // cursor, highlights, hyperlinks
    Rgba accent_alt;           // third dot of a palette row in the settings window
    Rgba success;
    Rgba danger;
    Rgba warning;
    Rgba selection;            // terminal selection, drawn at x 0.5
};

namespace palette_detail {
constexpr std::array<Rgba, 16> ansi(std::array<std::uint32_t, 16> hex) {
    std::array<Rgba, 16> out{};
    for (std::size_t i = 0; i < 16; ++i) out[i] = rgb(hex[i]);
    return out;
}
}  // namespace palette_detail

inline constexpr std::array<Palette, 7> palettes = {{
    {"Neon",
     palette_detail::ansi({0x1a1a2e, 0xff2e63, 0x39ff88, 0xffe14d, 0x3d8bff, 0xff2bd6, 0x00e5ff, 0xc8cbe8,
                           0x4a4a6a, 0xff5c8a, 0x7dffb0, 0xfff07a, 0x6fa8ff, 0xff6be5, 0x6ff3ff, 0xffffff}),
     rgb(0x0a0a14), rgb(0xe4e7ff), rgb(0x06060e), rgb(0x18172e), rgb(0x7c80aa), rgb(0x00e5ff),
     rgb(0xff2bd6), rgb(0x39ff88), rgb(0xff2e63), rgb(0xffe14d), rgb(0x0098dc)},
    {"Synthwave",
     palette_detail::ansi({0x2a1b45, 0xfe4450, 0x72f1b8, 0xfede5d, 0x36f9f6, 0xff7edb, 0x03edf9, 0xe0d5f5,
                           0x5a4785, 0xff6b75, 0x9bffd2, 0xfff08a, 0x7afcfa, 0xffa3e8, 0x6ff6fb, 0xffffff}),
     rgb(0x1a1030), rgb(0xf5e9ff), rgb(0x120a24), rgb(0x2c1a4d), rgb(0x9683bf), rgb(0xff7edb),
     rgb(0xb967ff), rgb(0x72f1b8), rgb(0xfe4450), rgb(0xfede5d), rgb(0x7a3d9e)},
    {"Matrix",
     palette_detail::ansi({0x0c1f10, 0xff4d4d, 0x00ff66, 0xd4ff3a, 0x22c55e, 0x9dff00, 0x5effa8, 0xb8f5c4,
                           0x2f5a38, 0xff7a7a, 0x66ff9e, 0xe6ff7a, 0x4ade80, 0xc4ff5c, 0x9bffc8, 0xeaffee}),
     rgb(0x020a04), rgb(0xc8ffd4), rgb(0x010602), rgb(0x0c2414), rgb(0x5e946a), rgb(0x00ff66),
     rgb(0x9dff00), rgb(0x00ff66), rgb(0xff4d4d), rgb(0xd4ff3a), rgb(0x0f6b2c)},
    {"Deep Ocean",
     palette_detail::ansi({0x10243a, 0xff5d73, 0x3ce0b0, 0xffc857, 0x3ab7ff, 0x8f7bff, 0x4fe3ff, 0xc3d6e8,
                           0x3a5673, 0xff8597, 0x7af0cb, 0xffd98a, 0x7accff, 0xb3a5ff, 0x8ff0ff, 0xffffff}),
     rgb(0x07121f), rgb(0xd6e6f5), rgb(0x040c16), rgb(0x112840), rgb(0x7892ab), rgb(0x3ab7ff),
     rgb(0x8f7bff), rgb(0x3ce0b0), rgb(0xff5d73), rgb(0xffc857), rgb(0x1d5a8a)},
    {"Ember",
     palette_detail::ansi({0x2a1810, 0xff3b30, 0xb5e853, 0xffd23f, 0xff8a3d, 0xff4f81, 0xffb47a, 0xf0d5c5,
                           0x5c3d30, 0xff6a61, 0xcdf283, 0xffe27a, 0xffab70, 0xff80a4, 0xffcfa6, 0xffffff}),
     rgb(0x140b08), rgb(0xffe9dc), rgb(0x0d0705), rgb(0x2e1a12), rgb(0xa28070), rgb(0xff8a3d),
     rgb(0xff4f81), rgb(0xb5e853), rgb(0xff3b30), rgb(0xffd23f), rgb(0x8a4020)},
    {"Sakura",
     palette_detail::ansi({0x2a1d2f, 0xff6b8b, 0x9ee6a8, 0xffd59e, 0x9fb8ff, 0xd78bff, 0x8fe3e8, 0xeedbe6,
                           0x5c4a60, 0xff94ac, 0xc0f2c7, 0xffe5c2, 0xc4d3ff, 0xe8b5ff, 0xb8f0f2, 0xffffff}),
     rgb(0x16101a), rgb(0xfbeaf2), rgb(0x0f0a12), rgb(0x2d1f33), rgb(0xa0849d), rgb(0xff9ecd),
     rgb(0xd78bff), rgb(0x9ee6a8), rgb(0xff6b8b), rgb(0xffd59e), rgb(0x8a4a6e)},
    {"Graphite",
     palette_detail::ansi({0x2a2c31, 0xf7768e, 0x9ece6a, 0xe0af68, 0x7aa2f7, 0xbb9af7, 0x7dcfff, 0xc8ccd4,
                           0x50545c, 0xff8fa3, 0xb5e08a, 0xf0c88a, 0x9ab8ff, 0xd0b8ff, 0xa3dcff, 0xffffff}),
     rgb(0x111214), rgb(0xe6e6e6), rgb(0x0b0c0d), rgb(0x23252a), rgb(0x898d95), rgb(0x7aa2f7),
     rgb(0xbb9af7), rgb(0x9ece6a), rgb(0xf7768e), rgb(0xe0af68), rgb(0x3b4a6b)},
}};

// Claude orange and the unsent-input amber belong to no palette.
inline constexpr Rgba kClaudeOrange = rgb(0xd97757);
// How far Claude orange fades where it marks less: the name of a tab that is
// not selected, the "Ready" text and the idle mark of a tab row. Text keeps
// 4.5:1 and the mark 3:1 against the panels of every palette.
inline constexpr float kClaudeNameFade = 0.9f;
inline constexpr float kClaudeReadyFade = 0.85f;
inline constexpr float kClaudeIdleMarkFade = 0.75f;
inline constexpr Rgba kUnsentAmber = rgb(0xffc800);

// The row a configured name selects: trimmed of white space, compared
// ASCII-case-insensitively in table order; no match gives 0 (Neon).
std::size_t palette_index_for_name(std::string_view name);

// The process-wide index of the palette in use (GUI thread only). Readers
// clamp it to the table, so a stray value never selects a missing row.
std::size_t active_palette();
void set_active_palette(std::size_t index);
const Palette& current_palette();

// Colour x f: every channel, alpha included, times f, rounded half up and
// clamped to 0..255. A factor that is not a number gives transparent black.
Rgba scaled(Rgba c, float f);

// The dimmed form of an opaque colour: components x 0.66, alpha 168.
Rgba dim(Rgba c);

// The opaque colour of an xterm index under the active palette.
Rgba xterm_color(std::uint8_t index);

// The eight toolkit visuals a palette sets; everything else keeps the
// toolkit's dark default.
struct PaletteVisuals {
    Rgba text_edit_bg;      // background of text-edit fields
    Rgba extreme_bg;        // deepest background, behind inset areas
    Rgba border_stroke;     // borders and separators of non-interactive widgets
    Rgba label_text;        // text of non-interactive widgets
    Rgba selection_fill;    // selected text and selected items
    Rgba hyperlink;         // the toolkit has no slot for it; link drawing reads it here
    Rgba window_fill;
    Rgba panel_fill;
};
PaletteVisuals palette_visuals(const Palette& p);
// The visuals of the active palette (what the last apply installed).
PaletteVisuals current_visuals();

// Dark theme, then the eight visuals of the active palette.
void apply_palette_visuals(ImGuiStyle& style);
void apply_palette_visuals(ImGuiContext* context);  // the context's own style

// A premultiplied colour as the toolkit's straight-alpha packed colour.
std::uint32_t to_im_col32(Rgba c);

}  // namespace orvane
