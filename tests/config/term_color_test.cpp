/*
 * Checks how resolve_term_color maps a terminal colour to an RGBA value: direct RGB, indexed and
 * named colours, dim variants, overrides set by the shell in a ColorTable, and the active palette.
 * PaletteScope sets the global active palette and restores palette 0 when it goes out of scope, so
 * every test ends on palette 0.
 */
#include <gtest/gtest.h>

#include "config/term_color.h"

using namespace orvane;
using term::Color;
using term::NamedColor;

namespace {
struct PaletteScope {
    explicit PaletteScope(std::size_t i) { set_active_palette(i); }
    ~PaletteScope() { set_active_palette(0); }
};
}  // namespace

TEST(ResolveTermColor, Rules) {
    PaletteScope neon(0);
    const Palette& p = palettes[0];
    term::ColorTable none;
    struct Case {
        Color c;
        Rgba want;
    } cases[] = {
        {Color::rgb(1, 2, 3), Rgba{1, 2, 3, 255}},
        {Color::indexed(1), p.ansi[1]},
        {Color(NamedColor::Red), p.ansi[1]},
        {Color::indexed(196), rgb(0xff0000)},
        {Color(NamedColor::Foreground), p.foreground},
        {Color(NamedColor::BrightForeground), p.foreground},
        {Color(NamedColor::Background), p.background},
        {Color(NamedColor::Cursor), p.accent},
        {Color(NamedColor::DimForeground), Rgba{150, 152, 168, 168}},
        {Color(NamedColor::DimBlack), Rgba{17, 17, 30, 168}},
    };
    // An empty table leaves the palette as the only source.
    for (const auto& c : cases) EXPECT_EQ(resolve_term_color(c.c, none), c.want);
}

TEST(ResolveTermColor, OverridesOfTheShell) {
    PaletteScope neon(0);
    term::ColorTable t;
    t.set(1, term::Rgb{9, 9, 9});
    // As the assertions show, entry 257 drives Background, and entry 260, set below, drives
    // DimRed.
    t.set(257, term::Rgb{7, 7, 7});
    EXPECT_EQ(resolve_term_color(Color::indexed(1), t), (Rgba{9, 9, 9, 255}));
    EXPECT_EQ(resolve_term_color(Color(NamedColor::Red), t), (Rgba{9, 9, 9, 255}));
    EXPECT_EQ(resolve_term_color(Color(NamedColor::Background), t), (Rgba{7, 7, 7, 255}));
    // A dim colour looks at its own entry only, not the ANSI colour's.
    EXPECT_EQ(resolve_term_color(Color(NamedColor::DimRed), t), dim(palettes[0].ansi[1]));
    t.set(260, term::Rgb{100, 0, 0});
    EXPECT_EQ(resolve_term_color(Color(NamedColor::DimRed), t), (Rgba{100, 0, 0, 255}));
}

TEST(ResolveTermColor, FollowsTheActivePalette) {
    // Palette 4 replaces the ANSI entries and the background, so these results differ from palette
    // 0.
    PaletteScope ember(4);
    term::ColorTable none;
    EXPECT_EQ(resolve_term_color(Color::indexed(3), none), rgb(0xffd23f));
    EXPECT_EQ(resolve_term_color(Color(NamedColor::Background), none), palettes[4].background);
}
