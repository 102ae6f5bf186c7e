// Fonts found on this system through fontconfig: the toolkit's default
// faces, the symbol font, and a fallback face for a code point no face has.
#pragma once
#include <optional>
#include <string>

#include "terminal/fonts/font_definitions.h"

namespace orvane::fonts {

SystemFonts find_system_fonts();

struct FontFile {
    std::string path;
    int face_index = 0;
    bool operator==(const FontFile&) const = default;
};

// The best installed face holding the code point, monospace faces first;
// absent when no installed font has it.
std::optional<FontFile> find_fallback_font(char32_t cp);

}  // namespace orvane::fonts
