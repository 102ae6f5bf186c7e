// Fonts and the active palette.
#include "app/app.h"
#include "terminal/fonts/setup_fonts.h"

namespace orvane {

void App::startup_fonts(CreationContext& ctx) { fonts::setup_fonts(ctx.imgui, config); }

void App::startup_palette(CreationContext& ctx) {
    // Choosing active_palette from the `palette` setting and
    // apply_palette_visuals go here (palettes).
}

Rgba App::surface_color() const {
    return current_palette().surface;
}

}  // namespace orvane
