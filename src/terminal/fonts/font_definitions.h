// The fonts the program paints with, by name, and the three families that
// list them in order of preference.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/system_fonts.h"

namespace orvane::fonts {

enum class Family { Proportional, Monospace, MonoBold, ProportionalBold };

// A font file's bytes: either the embedded faces (static storage) or a file
// read into memory and owned here.
struct FontBytes {
    std::span<const unsigned char> data;
    std::shared_ptr<const std::vector<unsigned char>> owner;
    static FontBytes from_static(std::span<const unsigned char> d) { return {d, nullptr}; }
    static FontBytes from_vector(std::vector<unsigned char> v);
};

struct NamedFont {
    std::string name;
    FontBytes bytes;
};

struct FontDefinitions {
    std::vector<NamedFont> fonts;
    std::vector<std::string> proportional;
    std::vector<std::string> monospace;
    std::vector<std::string> mono_bold;
    std::vector<std::string> proportional_bold;  // strong interface text
    // font_path when its file was read but holds no face the font system can
    // draw with; "term" is then the embedded Regular.
    std::optional<std::string> unusable_font_path;

    const std::vector<std::string>& family(Family f) const;
    const NamedFont* font(const std::string& name) const;
    // Same names, same families and the same bytes.
    bool same_as(const FontDefinitions& other) const;
};

// Reads a whole file; absent when it cannot be read (missing, a folder, no access).
using FileReader = std::function<std::optional<std::vector<unsigned char>>(const std::string& path)>;
std::optional<std::vector<unsigned char>> read_whole_file(const std::string& path);

// Whether the bytes hold a scalable face whose printable ASCII glyphs load:
// a text file, an empty or truncated font and a bitmap font all fail.
bool usable_font_face(std::span<const unsigned char> bytes);

// Where the toolkit's own default faces and the symbol font come from.
using platform::SystemFonts;

// The toolkit's default definitions: its default proportional face, its bold
// counterpart (the regular face when there is none), and its default
// monospace face as the monospace family's only entry.
FontDefinitions default_font_definitions(const SystemFonts& system, const FileReader& read);

// The program's definitions: "term" (font_path's file when readable, else
// the embedded Regular; also when the file holds no usable face) first in monospace, "mono-bold" = "term-bold" then
// the monospace fallbacks, and "symbols" last in all four when readable.
FontDefinitions build_font_definitions(const std::optional<std::string>& font_path, const SystemFonts& system,
                                       const FileReader& read = read_whole_file);

}  // namespace orvane::fonts
