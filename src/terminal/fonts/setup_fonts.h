// Installs the program's fonts: the toolkit's atlas for interface text (one
// merged font per family) and the glyph cache that paints the terminal grid.
#pragma once
#include <optional>
#include <string>

#include <imgui.h>

#include "terminal/fonts/font_definitions.h"

namespace orvane::fonts {

// Builds the definitions (font_path's file or the embedded Regular as
// "term", the embedded Bold as "term-bold", the system's symbol font last)
// and installs them. Run it between frames; running it again with the same
// font_path changes nothing.
void setup_fonts(ImGuiContext* ctx, const std::optional<std::string>& font_path);

// The definitions installed by the last setup_fonts.
const FontDefinitions& installed_font_definitions();

// The toolkit font of a family, for interface text (nullptr before setup_fonts).
ImFont* interface_font(Family family);

// The toolkit's font size is a line height (ascender to descender), not an
// em size: the size to hand the toolkit so the family's first face shows
// `em` pixels per em.
float toolkit_size_for_em(Family family, float em);

}  // namespace orvane::fonts
