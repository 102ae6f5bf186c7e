// Fonts installed on this system: the files behind the toolkit's default
// faces, the broad symbol face that is every family's last resort, and a
// face for a code point that no family holds.
#pragma once
#include <optional>
#include <string>

namespace orvane::platform {

// File paths; absent when the system has no such face. A path is only a
// candidate: whoever reads it decides whether it can be used.
struct SystemFonts {
    std::optional<std::string> default_proportional;
    std::optional<std::string> default_monospace;
    std::optional<std::string> symbols;
    std::optional<std::string> default_proportional_bold;
};

SystemFonts find_system_fonts();

struct FontFile {
    std::string path;
    int face_index = 0;
    bool operator==(const FontFile&) const = default;
};

// The best installed face holding the code point, monospace faces first;
// absent when no installed font has it (or the system offers no search).
std::optional<FontFile> find_fallback_font(char32_t cp);

}  // namespace orvane::platform
