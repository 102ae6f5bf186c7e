/*
 * Resolves a terminal colour to the Rgba to paint. Direct RGB passes through at alpha 255. An
 * indexed or named colour first takes the shell's override from the table, then falls back to the
 * palette or the xterm cube.
 */
#include "config/term_color.h"

namespace orvane {
namespace {
Rgba opaque(term::Rgb c) { return Rgba{c.r, c.g, c.b, 255}; }
}  // namespace

Rgba resolve_term_color(term::Color c, const term::ColorTable& table) {
    using N = term::NamedColor;
    if (c.is_rgb()) return opaque(c.as_rgb());
    if (c.is_indexed()) {
        const std::uint8_t i = c.as_index();
        if (const auto& o = table[i]) return opaque(*o);
        return xterm_color(i);  // below 16: the palette's ANSI colour
    }
    const N n = c.as_named();
    const auto index = static_cast<std::size_t>(n);
    if (index < term::kColorTableSize)
        if (const auto& o = table[index]) return opaque(*o);
    const Palette& p = current_palette();
    if (index < 16) return p.ansi[index];
    switch (n) {
        case N::Foreground:
        case N::BrightForeground: return p.foreground;
        case N::Background: return p.background;
        case N::Cursor: return p.accent;
        case N::DimForeground: return dim(p.foreground);
        default: break;
    }
    if (index >= static_cast<std::size_t>(N::DimBlack) && index <= static_cast<std::size_t>(N::DimWhite))
        return dim(xterm_color(static_cast<std::uint8_t>(index - static_cast<std::size_t>(N::DimBlack))));
    return p.foreground;
}

}  // namespace orvane
