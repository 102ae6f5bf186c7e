// Fonts and the active palette.
#include "app/state/app.h"
#include "terminal/fonts/setup_fonts.h"

namespace orvane {

std::optional<std::string> App::startup_fonts(CreationContext& ctx) {
    std::optional<std::string> unusable = fonts::setup_fonts(ctx.imgui, config);
    if (!unusable) return std::nullopt;
    return fonts::unusable_font_message(*unusable);
}

void App::startup_palette(CreationContext& ctx) {
    // The `palette` setting itself is never rewritten, even when it names
    // no palette.
    set_active_palette(palette_index_for_name(config.palette));
    apply_palette_visuals(ctx.imgui);
}

Rgba App::surface_color() const {
    return current_palette().surface;
}

}  // namespace orvane
