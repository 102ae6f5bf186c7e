// A terminal cell's colour as the colour to paint, under the active palette
// and the tab engine's table of overrides that the shell set.
#pragma once
#include "config/theme.h"
#include "color/terminal_colors.h"

namespace orvane {

// Direct RGB as it stands; an indexed or named colour takes its override
// when the shell set one, else the palette's colour. The dim colours consult
// only their own entries (259-268), never the colour they derive from.
Rgba resolve_term_color(term::Color c, const term::ColorTable& table);

}  // namespace orvane
