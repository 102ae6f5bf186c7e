/*
 * Collects font bytes under names, plus four ordered name lists, one for each family. System faces
 * are read through the injected reader first. A configured font that FreeType accepts, or the
 * embedded regular face otherwise, is then put at the front of the monospace list, with the
 * embedded bold face leading the bold list. A symbols face, if it can be read, goes after every
 * other name. FontBytes either owns its bytes through a shared vector or points at static bytes.
 */
#include "terminal/fonts/font_definitions.h"

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "platform/file_read.h"
#include "platform/path_text.h"
#include "terminal/fonts/embedded_fonts.h"

namespace orvane::fonts {

// The span points into the shared vector, so it stays valid as long as any copy of this FontBytes
// lives.
FontBytes FontBytes::from_vector(std::vector<unsigned char> v) {
    auto owned = std::make_shared<const std::vector<unsigned char>>(std::move(v));
    return {std::span<const unsigned char>(owned->data(), owned->size()), owned};
}

const std::vector<std::string>& FontDefinitions::family(Family f) const {
    switch (f) {
        case Family::Monospace: return monospace;
        case Family::MonoBold: return mono_bold;
        case Family::ProportionalBold: return proportional_bold;
        // Proportional, and any other value, falls through to the proportional list.
        case Family::Proportional: break;
    }
    return proportional;
}

// Returns the first font with that name, or nullptr when there is none.
const NamedFont* FontDefinitions::font(const std::string& name) const {
    for (const auto& f : fonts)
        if (f.name == name) return &f;
    return nullptr;
}

// The comparison depends on order. Fonts match by name and by content, and identical data pointers
// skip the memcmp.
bool FontDefinitions::same_as(const FontDefinitions& o) const {
    if (proportional != o.proportional || monospace != o.monospace || mono_bold != o.mono_bold ||
        proportional_bold != o.proportional_bold)
        return false;
    if (fonts.size() != o.fonts.size()) return false;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const auto& a = fonts[i];
        const auto& b = o.fonts[i];
        if (a.name != b.name || a.bytes.data.size() != b.bytes.data.size()) return false;
        if (a.bytes.data.data() != b.bytes.data.data() &&
            std::memcmp(a.bytes.data.data(), b.bytes.data.data(), a.bytes.data.size()) != 0)
            return false;
    }
    return true;
}

std::optional<std::vector<unsigned char>> read_whole_file(const std::string& path) {
    // A FIFO in a font's place cannot hold start-up up, and anything but a
    // regular file is refused.
    platform::FileRead read = platform::read_regular_file(platform::path_from_utf8(path), {platform::kMaxFontFileBytes});
    if (!read.bytes) return std::nullopt;
    return std::vector<unsigned char>(read.bytes->begin(), read.bytes->end());
}

namespace {

std::uint32_t be32(std::span<const unsigned char> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The TrueType or OpenType table directory's tables all lie within the
// bytes; anything else (a collection, another format) is left to FreeType.
bool tables_inside(std::span<const unsigned char> b) {
    if (b.size() < 12) return false;
    const std::uint32_t version = be32(b, 0);
    // Other versions, such as collections, pass here and are left to FreeType's own checks.
    if (version != 0x00010000u && version != 0x74727565u /* true */ && version != 0x4F54544Fu /* OTTO */) return true;
    // A 12-byte header is followed by 16-byte records, so 10 tables need at least 172 bytes.
    const std::size_t tables = std::size_t(b[4]) << 8 | b[5];
    if (b.size() < 12 + tables * 16) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + i * 16;
        // The offset at +8 and the length at +12 are added in 64 bits so that the sum cannot wrap.
        const std::uint64_t end = std::uint64_t(be32(b, record + 8)) + be32(b, record + 12);
        if (end > b.size()) return false;
    }
    return true;
}

}  // namespace

bool usable_font_face(std::span<const unsigned char> bytes) {
    if (bytes.empty()) return false;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return false;
    bool usable = false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0) {
        // The toolkit's atlas and the grid's glyph cache scale outlines;
        // a bitmap-only face has none.
        usable = FT_IS_SCALABLE(face) && face->units_per_EM > 0 && FT_Set_Char_Size(face, 0, 14 * 64, 96, 96) == 0 &&
                 FT_Get_Char_Index(face, 'M') != 0;
        // Every printable ASCII character that the face maps must load. Characters it does not map
        // are allowed.
        for (FT_ULong c = 0x21; usable && c < 0x7F; ++c) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) usable = false;
        }
        // A file cut short keeps its table directory: every table it names
        // must lie inside the file (FreeType shortens such tables silently).
        if (usable && !tables_inside(bytes)) usable = false;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return usable;
}

namespace {

// A family gets a name only when its bytes were read, so a family list never names a font that is
// absent.
void add_file_font(FontDefinitions& defs, const std::string& name, const std::optional<std::string>& path,
                   const FileReader& read, std::vector<std::string>& family) {
    if (!path) return;
    auto bytes = read(*path);
    if (!bytes) return;
    defs.fonts.push_back({name, FontBytes::from_vector(std::move(*bytes))});
    family.push_back(name);
}

}  // namespace

FontDefinitions default_font_definitions(const SystemFonts& system, const FileReader& read) {
    FontDefinitions defs;
    add_file_font(defs, "default-proportional", system.default_proportional, read, defs.proportional);
    add_file_font(defs, "default-monospace", system.default_monospace, read, defs.monospace);
    add_file_font(defs, "default-proportional-bold", system.default_proportional_bold, read, defs.proportional_bold);
    // With no bold proportional face, the bold list copies the regular list, which may itself be
    // empty.
    if (defs.proportional_bold.empty()) defs.proportional_bold = defs.proportional;
    return defs;
}

FontDefinitions build_font_definitions(const std::optional<std::string>& font_path, const SystemFonts& system,
                                       const FileReader& read) {
    FontDefinitions defs = default_font_definitions(system, read);

    std::optional<std::vector<unsigned char>> user;
    // A file that cannot be read falls back to the embedded face without setting
    // `unusable_font_path`. Only bytes that fail validation set it.
    if (font_path) user = read(*font_path);  // the path exactly as configured
    if (user && !usable_font_face(*user)) {
        defs.unusable_font_path = font_path;
        user.reset();
    }
    defs.fonts.push_back({"term", user ? FontBytes::from_vector(std::move(*user))
                                       : FontBytes::from_static(embedded_regular())});
    defs.fonts.push_back({"term-bold", FontBytes::from_static(embedded_bold())});

    // "term" goes first so it is tried first. For example, monospace {term, default-monospace}
    // gives mono_bold {term-bold, default-monospace}.
    defs.monospace.insert(defs.monospace.begin(), "term");
    defs.mono_bold = {"term-bold"};
    for (const auto& n : defs.monospace)
        if (n != "term") defs.mono_bold.push_back(n);

    // The symbols face is appended after every other name in all four families.
    if (system.symbols) {
        if (auto bytes = read(*system.symbols)) {
            defs.fonts.push_back({"symbols", FontBytes::from_vector(std::move(*bytes))});
            defs.monospace.push_back("symbols");
            defs.mono_bold.push_back("symbols");
            defs.proportional.push_back("symbols");
            defs.proportional_bold.push_back("symbols");
        }
    }
    return defs;
}

}  // namespace orvane::fonts
