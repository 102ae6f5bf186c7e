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

Rgba App::surface_color() const {
    return current_palette().surface;
}

}  // namespace orvane
