// Fonts and the active palette.
#include "app/app.h"

namespace orvane {

void App::startup_fonts(CreationContext& ctx) {
    // setup_fonts with the toolkit context and the configuration goes here
    // (terminal fonts).
}

void App::startup_palette(CreationContext& ctx) {
    // Choosing active_palette from the `palette` setting and
    // apply_palette_visuals go here (palettes).
}

Color32 App::surface_color() const {
    // The active palette's `surface` colour goes here (palettes).
    return rgb_hex(0x1b1d2a);
}

}  // namespace orvane
