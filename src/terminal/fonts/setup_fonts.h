// Installs the program's fonts: the toolkit's atlas for interface text (one
// merged font per family) and the glyph cache that paints the terminal grid.
#pragma once
#include <optional>
#include <string>

#include <imgui.h>

#include "config/config.h"
#include "terminal/fonts/font_definitions.h"

namespace orvane::fonts {

// Builds the definitions (font_path's file or the embedded Regular as
// "term", the embedded Bold as "term-bold", the system's symbol font last)
// and installs them; running it again with the same font_path changes
// nothing. Called during a frame (an import), the change waits for
// apply_pending_fonts, since the frame still draws with the old fonts.
// Returns font_path when its file holds no usable face (the embedded
// Regular stands in), for the caller's toast.
std::optional<std::string> setup_fonts(ImGuiContext* ctx, const Config& config);
std::optional<std::string> setup_fonts(ImGuiContext* ctx, const std::optional<std::string>& font_path);

// The toast for a font_path whose file holds no usable face.
std::string unusable_font_message(const std::string& font_path);

// Installs definitions that setup_fonts kept back; the window host calls it
// before each frame. True when the fonts changed (the toolkit's font texture
// has been rebuilt).
bool apply_pending_fonts(ImGuiContext* ctx);

// Bakes the interface atlas again when the display scale (display_scale.h)
// changed, so that its glyphs keep one pixel per pixel; the window host calls
// it before a frame. True when the atlas was rebuilt.
bool apply_display_scale(ImGuiContext* ctx, float scale);

// The definitions installed by the last setup_fonts.
const FontDefinitions& installed_font_definitions();

// The toolkit font of a family, for interface text (nullptr before setup_fonts).
ImFont* interface_font(Family family);

// The toolkit's font size is a line height (ascender to descender), not an
// em size: the size to hand the toolkit so the family's first face shows
// `em` pixels per em.
float toolkit_size_for_em(Family family, float em);

}  // namespace orvane::fonts
