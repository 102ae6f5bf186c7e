// Glyphs for any text the terminal shows: FreeType rasterises each glyph
// the first time it is asked for, into pages of a texture that the toolkit's
// draw lists sample. A code point is looked for in the family's faces in
// order, then in the face the system offers for it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "terminal/fonts/font_definitions.h"
#include "platform/system_fonts.h"
#include "terminal/fonts/texture_sink.h"

namespace orvane::fonts {

struct CellMetrics {
    float cell_width = 0;   // advance of M
    float cell_height = 0;  // row height (ascender - descender + line gap)
    float ascent = 0;       // baseline's distance from the row's top
};

struct Glyph {
    bool found = false;    // some face holds the code point (else a missing-glyph box)
    bool visible = false;  // has pixels to draw
    bool colour = false;   // carries its own colours (emoji)
    ImTextureID texture = nullptr;
    ImVec2 uv0, uv1;
    ImVec2 offset;  // bitmap's top-left corner relative to the pen on the baseline
    ImVec2 size;
    float advance = 0;
};

// A glyph's pixels on their own, for a texture that another part owns (the
// toolkit's atlas for interface text).
struct GlyphBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
    ImVec2 offset;                   // top-left corner relative to the pen on the baseline
    float advance = 0;
    bool colour = false;
};

using FallbackFinder = std::function<std::optional<platform::FontFile>(char32_t)>;

class GlyphCache {
public:
    explicit GlyphCache(std::unique_ptr<TextureSink> sink, FallbackFinder fallback = platform::find_fallback_font);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Installs the faces; does nothing when they equal the installed ones.
    // Every cached glyph and page is dropped otherwise.
    void set_fonts(const FontDefinitions& defs);
    bool has_fonts() const { return !faces_.empty(); }

    // Metrics of the family's first face at size_px pixels per em.
    CellMetrics metrics(Family family, float size_px);

    // cells > 0: the glyph is fitted into that many cells of the monospace
    // grid (a wider fallback glyph is scaled down); 0: free text.
    const Glyph& glyph(Family family, char32_t cp, float size_px, int cells = 1);

    // The glyph of free text as pixels, from the same faces in the same
    // order as glyph(); absent when no installed face has the code point.
    std::optional<GlyphBitmap> bitmap(Family family, char32_t cp, float size_px);

    TextureSink& sink() { return *sink_; }

    // Changes whenever cached glyphs and their pages are dropped, so that
    // drawing kept from before knows its texture coordinates are stale.
    std::uint64_t generation() const { return generation_; }

private:
    struct Face;
    struct Page;
    CellMetrics measure(Family family, float size_px);
    Face* face_named(const std::string& name);
    Face* fallback_face(char32_t cp);
    // The family's first face holding the code point (own), else the fallback's.
    Face* face_for(Family family, char32_t cp, unsigned& index, bool& own);
    GlyphBitmap raster(Face* face, unsigned index, float size_px, float fit_width, float fit_height);
    Glyph render(Face* face, unsigned index, float size_px, float fit_width, float fit_height);
    bool pack(int w, int h, ImTextureID& tex, int& x, int& y);

    std::unique_ptr<TextureSink> sink_;
    FallbackFinder find_fallback_;
    void* library_ = nullptr;  // FT_Library
    FontDefinitions defs_;
    std::vector<std::unique_ptr<Face>> faces_;  // named faces, then fallback faces
    std::unordered_map<std::string, Face*> by_name_;
    std::unordered_map<std::string, Face*> fallback_by_path_;  // nullptr: the file holds no usable face
    std::unordered_map<char32_t, Face*> fallback_for_;  // nullptr: no installed face has it
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<Page> pages_;
    std::vector<std::uint8_t> upload_;  // one glyph with its border, reused
    std::uint64_t generation_ = 0;
    // The ASCII glyphs of the last size asked for, per family and cell count.
    struct AsciiRow {
        std::uint32_t size_q = 0;
        std::array<const Glyph*, 128> glyphs{};
    };
    std::array<AsciiRow, 4> ascii_{};  // the two monospace families, in cells and free
    std::array<std::pair<std::uint32_t, CellMetrics>, 4> last_metrics_{};  // per family: size asked, metrics
};

// The process-wide cache the terminal view paints with (GUI thread only).
GlyphCache& glyph_cache();
// Replaces the process-wide cache's texture sink (tests and benchmarks run without OpenGL).
void use_texture_sink(std::unique_ptr<TextureSink> sink);

}  // namespace orvane::fonts
