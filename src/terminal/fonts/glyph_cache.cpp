/*
 * Turns code points into textured quads for painting. set_fonts loads each named font into a
 * FreeType face. glyph() takes the family's first face that holds the code point, or else a system
 * fallback face, rasterises the glyph once per family, code point, quarter-pixel size and cell
 * count, and packs its pixels into 1024-square texture pages through the TextureSink. bitmap()
 * makes the same face choice and rasterisation but returns the pixels for a texture owned
 * elsewhere. Faces, glyphs, pages and the ASCII rows all live in one GlyphCache and are dropped
 * together when set_fonts installs different definitions, which also bumps generation().
 */
#include "terminal/fonts/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "platform/file_read.h"
#include "platform/mapped_file.h"
#include "platform/path_text.h"

namespace orvane::fonts {

namespace {
// Side of each square texture page; a glyph whose bordered size exceeds this is never packed and
// comes back invisible.
constexpr int kPageSize = 1024;
// Transparent pixels on every side of each packed glyph.
constexpr int kPad = 1;

// Sizes are kept in quarter pixels, never below 1 px: 13.3 px becomes 53 and is drawn at 13.25 px,
// so nearby fractional sizes share cached glyphs. The result is at least 4, so the zero that empty
// slots start with never matches a real size.
std::uint32_t quantise(float size_px) { return static_cast<std::uint32_t>(std::lround(std::max(size_px, 1.0f) * 4.0f)); }

int family_index(Family f) { return static_cast<int>(f); }

// Family sits in the top two bits, cells & 3 in bits 60 and 61, the low 20 bits of the
// quarter-pixel size in bits 32 to 51, and the code point in the low 32 bits.
std::uint64_t glyph_key(Family f, char32_t cp, std::uint32_t size_q, int cells) {
    return (static_cast<std::uint64_t>(family_index(f)) << 62) | (static_cast<std::uint64_t>(cells & 3) << 60) |
           (static_cast<std::uint64_t>(size_q & 0xFFFFF) << 32) | static_cast<std::uint64_t>(cp);
}

// Area-average resampling of straight-alpha RGBA.
std::vector<std::uint8_t> resample(const std::vector<std::uint8_t>& src, int sw, int sh, int dw, int dh) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(dw) * dh * 4, 0);
    // Each destination pixel averages the source span from floor(x*fx) to ceil((x+1)*fx), at least
    // one pixel wide. Shrinking 10 columns to 4 gives fx 2.5, so column 1 averages source columns
    // 2 to 4. Enlarging repeats source pixels.
    const double fx = static_cast<double>(sw) / dw, fy = static_cast<double>(sh) / dh;
    for (int y = 0; y < dh; ++y) {
        int y0 = static_cast<int>(y * fy), y1 = std::max(y0 + 1, std::min(sh, static_cast<int>(std::ceil((y + 1) * fy))));
        for (int x = 0; x < dw; ++x) {
            int x0 = static_cast<int>(x * fx), x1 = std::max(x0 + 1, std::min(sw, static_cast<int>(std::ceil((x + 1) * fx))));
            double acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &src[(static_cast<std::size_t>(sy) * sw + sx) * 4];
                    double a = p[3] / 255.0;
                    // Average premultiplied, so transparent pixels do not darken the edges.
                    acc[0] += p[0] * a;
                    acc[1] += p[1] * a;
                    acc[2] += p[2] * a;
                    acc[3] += p[3];
                    ++n;
                }
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * dw + x) * 4];
            // Colour is the alpha-weighted mean, sum(c*alpha)/sum(alpha), taken back out of
            // premultiplied form; a fully transparent result gets black.
            double a = acc[3] / n;
            o[3] = static_cast<std::uint8_t>(std::lround(a));
            for (int c = 0; c < 3; ++c)
                o[c] = a > 0 ? static_cast<std::uint8_t>(std::clamp(std::lround(acc[c] / n * 255.0 / a), 0L, 255L)) : 0;
        }
    }
    return out;
}

}  // namespace

// One FreeType face, named or fallback, owned by faces_; the lookup maps hold only raw pointers to
// it.
struct GlyphCache::Face {
    FT_Face face = nullptr;
    // A fallback face's file, mapped: FreeType reads its tables from these
    // bytes for as long as the face lives.
    std::unique_ptr<platform::MappedFile> file;
    // False for bitmap-only faces, which raster() scales from a fixed strike instead of setting a
    // size.
    bool scalable = true;
    float set_size = -1;  // the pixel size the face is set to now
    ~Face() {
        if (face) FT_Done_Face(face);
    }
    // Zero when the face has no glyph for the code point; every coverage test relies on this.
    unsigned index_of(char32_t cp) const { return FT_Get_Char_Index(face, cp); }
};

// Shelf packer state of one page: glyphs fill a shelf left to right, and the shelf is as tall as
// its tallest glyph.
struct GlyphCache::Page {
    ImTextureID texture = nullptr;
    int shelf_x = 0, shelf_y = 0, shelf_h = 0;
};

GlyphCache::GlyphCache(std::unique_ptr<TextureSink> sink, FallbackFinder fallback)
    : sink_(std::move(sink)), find_fallback_(std::move(fallback)) {
    FT_Library lib = nullptr;
    // On failure library_ stays null, so set_fonts loads no faces and fallback lookups are
    // skipped.
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

GlyphCache::~GlyphCache() {
    for (auto& p : pages_) sink_->destroy(p.texture);
    // Faces are freed before the library, because FT_Done_FreeType also disposes of the faces made
    // from it.
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void GlyphCache::set_fonts(const FontDefinitions& defs) {
    // Equal definitions keep every glyph. With no face loaded yet, or none loadable, loading is
    // tried again.
    if (!faces_.empty() && defs.same_as(defs_)) return;
    ++generation_;
    // ASCII rows point into glyphs_, and glyphs point into pages, so all the caches go together.
    glyphs_.clear();
    ascii_ = {};
    last_metrics_ = {};
    for (auto& p : pages_) sink_->destroy(p.texture);
    pages_.clear();
    by_name_.clear();
    fallback_by_path_.clear();
    fallback_for_.clear();
    faces_.clear();
    // Copied before loading, because FreeType reads from the bytes' span for as long as the face
    // lives, and the copy's shared owner keeps bytes read from a file alive.
    defs_ = defs;
    if (!library_) return;
    for (const auto& f : defs_.fonts) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(static_cast<FT_Library>(library_), f.bytes.data.data(),
                               static_cast<FT_Long>(f.bytes.data.size()), 0, &face) != 0)
            continue;  // not a usable font: the family goes on without it
        auto owned = std::make_unique<Face>();
        owned->face = face;
        owned->scalable = FT_IS_SCALABLE(face);
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        // A later font with the same name replaces the earlier one in the lookup, though both
        // faces stay loaded.
        by_name_[f.name] = owned.get();
        faces_.push_back(std::move(owned));
    }
}

// Null for a name with no definition or whose bytes FreeType rejected.
GlyphCache::Face* GlyphCache::face_named(const std::string& name) {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

GlyphCache::Face* GlyphCache::fallback_face(char32_t cp) {
    // Every answer, including none, is remembered per code point until set_fonts, so the finder is
    // called at most once per code point.
    auto known = fallback_for_.find(cp);
    if (known != fallback_for_.end()) return known->second;
    Face* chosen = nullptr;
    // A face loaded for an earlier code point often covers this one too
    // (a CJK face, the emoji face), and asking it is far cheaper than fontconfig.
    for (auto& [path, face] : fallback_by_path_)
        if (face && face->index_of(cp)) {
            chosen = face;
            break;
        }
    if (!chosen && find_fallback_ && library_) {
        if (auto file = find_fallback_(cp)) {
            // The key is the path plus the face index, so two faces of one collection file are
            // kept apart.
            std::string key = file->path + "#" + std::to_string(file->face_index);
            auto it = fallback_by_path_.find(key);
            if (it != fallback_by_path_.end()) {
                chosen = it->second;
            } else {
                // Mapped through the platform rather than handed to FreeType
                // by name: a narrow name misses a non-ASCII path on Windows,
                // and a pipe in a font's place must not block painting.
                auto owned = std::make_unique<Face>();
                owned->file = platform::map_regular_file(platform::path_from_utf8(file->path), platform::kMaxFontFileBytes);
                FT_Face face = nullptr;
                if (owned->file &&
                    FT_New_Memory_Face(static_cast<FT_Library>(library_), owned->file->bytes().data(),
                                       static_cast<FT_Long>(owned->file->bytes().size()), file->face_index, &face) == 0) {
                    owned->face = face;
                    owned->scalable = FT_IS_SCALABLE(face);
                    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
                    chosen = owned.get();
                    faces_.push_back(std::move(owned));
                }
                fallback_by_path_[key] = chosen;  // a file that cannot be used is not read again
            }
            // The face the system offers may still lack the code point; then no face is used.
            if (chosen && !chosen->index_of(cp)) chosen = nullptr;
        }
    }
    fallback_for_[cp] = chosen;
    return chosen;
}

CellMetrics GlyphCache::metrics(Family family, float size_px) {
    auto& last = last_metrics_[family_index(family)];
    const std::uint32_t size_q = quantise(size_px);
    // Only the last size per family is remembered, so alternating between two sizes measures each
    // time.
    if (last.first == size_q) return last.second;
    last = {size_q, measure(family, size_px)};
    return last.second;
}

CellMetrics GlyphCache::measure(Family family, float size_px) {
    // Defaults for when there is no scalable first face are 0.6 em wide, 1.2 em tall and an ascent
    // of 0.9 em: 20 px gives 12 by 24 with an ascent of 18.
    CellMetrics m{std::max(size_px * 0.6f, 1.0f), std::max(size_px * 1.2f, 1.0f), size_px * 0.9f};
    const auto& names = defs_.family(family);
    Face* f = names.empty() ? nullptr : face_named(names.front());
    if (!f || !f->scalable) return m;
    FT_Face face = f->face;
    // Converts font units to pixels: a 2048-unit em at 16 px scales by 1/128, so an ascender of
    // 1901 gives about 14.85 px.
    const double scale = size_px / static_cast<double>(face->units_per_EM);
    m.ascent = static_cast<float>(face->ascender * scale);
    m.cell_height = static_cast<float>(face->height * scale);
    // FT_LOAD_NO_SCALE leaves the advance in font units, matching scale; a face without M keeps
    // the default width.
    if (FT_UInt idx = FT_Get_Char_Index(face, 'M'); idx && FT_Load_Glyph(face, idx, FT_LOAD_NO_SCALE) == 0)
        m.cell_width = static_cast<float>(face->glyph->advance.x * scale);
    return m;
}

bool GlyphCache::pack(int w, int h, ImTextureID& tex, int& x, int& y) {
    // Only the newest page is tried, so space left in older pages is not reused.
    if (w > kPageSize || h > kPageSize) return false;
    auto fits = [&](Page& p) {
        if (p.shelf_x + w > kPageSize) {  // next shelf
            p.shelf_y += p.shelf_h;
            p.shelf_x = 0;
            p.shelf_h = 0;
        }
        if (p.shelf_y + h > kPageSize) return false;
        x = p.shelf_x;
        y = p.shelf_y;
        p.shelf_x += w;
        p.shelf_h = std::max(p.shelf_h, h);
        tex = p.texture;
        return true;
    };
    // A fresh page always fits, since w and h are at most kPageSize.
    if (!pages_.empty() && fits(pages_.back())) return true;
    Page p;
    p.texture = sink_->create(kPageSize, kPageSize);
    pages_.push_back(p);
    return fits(pages_.back());
}

GlyphBitmap GlyphCache::raster(Face* f, unsigned index, float size_px, float fit_width, float fit_height) {
    GlyphBitmap g;
    FT_Face face = f->face;
    float scale = 1.0f;  // from the rasterised bitmap to the drawn size
    // Colour faces load their colour layers; all glyphs use light hinting.
    FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (FT_HAS_COLOR(face) ? FT_LOAD_COLOR : 0);
    if (f->scalable) {
        float px = size_px;
        if (fit_width > 0) {
            // A fallback face wider than its cells is drawn smaller, so it stays inside them.
            FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(px * 64)), 72, 72);
            f->set_size = px;
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) == 0) {
                float adv = face->glyph->advance.x / 64.0f;
                // Only an unhinted advance more than 5% over the cells shrinks the size: an
                // advance of 16 px over a 10 px cell turns 20 px into 12.5 px.
                if (adv > fit_width * 1.05f) px = px * fit_width / adv;
            }
        }
        // set_size spares a size reset for each glyph of a run drawn at one size.
        if (f->set_size != px) {
            FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(px * 64)), 72, 72);
            f->set_size = px;
        }
    } else {
        // Bitmap strikes (colour emoji): the strike nearest above the size, scaled down.
        int best = 0;
        // Picks the smallest strike at or above size_px, or else the largest below it. With
        // strikes of 20, 40 and 109, 32 px picks 40 and 120 px picks 109.
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            float ppem = face->available_sizes[i].y_ppem / 64.0f;
            float best_ppem = face->available_sizes[best].y_ppem / 64.0f;
            if ((best_ppem < size_px && ppem > best_ppem) || (ppem >= size_px && ppem < best_ppem)) best = i;
        }
        if (face->num_fixed_sizes == 0 || FT_Select_Size(face, best) != 0) return g;
        f->set_size = -1;
        float ppem = face->available_sizes[best].y_ppem / 64.0f;
        // Strike pixels are scaled by this later: a 40 px strike drawn at 32 px gives 0.8.
        scale = size_px / std::max(ppem, 1.0f);
        flags = FT_LOAD_COLOR;
    }
    if (FT_Load_Glyph(face, index, flags) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // Outline glyphs are rendered to coverage; strikes already arrive as a bitmap.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    g.advance = slot->advance.x / 64.0f * scale;
    if (!f->scalable && fit_height > 0) {
        // Fit the whole bitmap into the cells' box.
        float s2 = std::min(fit_height / std::max(1.0f, bh * scale), fit_width > 0 ? fit_width / std::max(1.0f, bw * scale) : 1e9f);
        if (s2 < 1.0f) scale *= s2;
        g.advance = slot->advance.x / 64.0f * scale;
    }
    // An empty bitmap, such as a space, keeps its advance but has no pixels.
    if (bw == 0 || bh == 0) return g;

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(bw) * bh * 4, 0);
    for (int y = 0; y < bh; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < bw; ++x) {
            std::uint8_t* o = &rgba[(static_cast<std::size_t>(y) * bw + x) * 4];
            switch (bm.pixel_mode) {
                case FT_PIXEL_MODE_GRAY:
                    // Coverage becomes alpha over white, so the vertex colour tints the glyph.
                    o[0] = o[1] = o[2] = 255;
                    o[3] = row[x];
                    break;
                case FT_PIXEL_MODE_MONO:
                    o[0] = o[1] = o[2] = 255;
                    // One bit per pixel, most significant bit first.
                    o[3] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                    break;
                case FT_PIXEL_MODE_BGRA: {
                    const unsigned char* p = row + x * 4;  // premultiplied BGRA
                    std::uint8_t a = p[3];
                    o[3] = a;
                    // Turns premultiplied values into straight alpha and swaps B and R into RGBA
                    // order.
                    for (int c = 0; c < 3; ++c) o[c] = a ? static_cast<std::uint8_t>(std::min(255, p[2 - c] * 255 / a)) : 0;
                    g.colour = true;
                    break;
                }
                // Other pixel modes stay fully transparent.
                default: break;
            }
        }
    }
    float left = static_cast<float>(slot->bitmap_left), top = static_cast<float>(slot->bitmap_top);
    // A scaled bitmap is resampled, and its bearings are scaled with it.
    if (scale != 1.0f) {
        int dw = std::max(1, static_cast<int>(std::lround(bw * scale)));
        int dh = std::max(1, static_cast<int>(std::lround(bh * scale)));
        rgba = resample(rgba, bw, bh, dw, dh);
        left *= scale;
        top *= scale;
        bw = dw;
        bh = dh;
    }
    g.width = bw;
    g.height = bh;
    g.rgba = std::move(rgba);
    // bitmap_top counts upward from the baseline, so it is negated for the downward y of offset.
    g.offset = ImVec2(left, -top);
    return g;
}

Glyph GlyphCache::render(Face* f, unsigned index, float size_px, float fit_width, float fit_height) {
    GlyphBitmap bm = raster(f, index, size_px, fit_width, fit_height);
    Glyph g;
    g.advance = bm.advance;
    g.colour = bm.colour;
    int x = 0, y = 0;
    ImTextureID tex = nullptr;
    // Each glyph goes up with a transparent border of its own, so a new
    // page needs no clearing and filtering never reaches a neighbour.
    const int pw = bm.width + 2 * kPad, ph = bm.height + 2 * kPad;
    // Empty glyphs and glyphs that cannot be packed come back invisible but keep their advance.
    if (bm.width == 0 || bm.height == 0 || !pack(pw, ph, tex, x, y)) return g;
    std::vector<std::uint8_t>& padded = upload_;
    padded.assign(static_cast<std::size_t>(pw) * ph * 4, 0);
    for (int row = 0; row < bm.height; ++row)
        std::copy_n(bm.rgba.data() + static_cast<std::size_t>(row) * bm.width * 4, static_cast<std::size_t>(bm.width) * 4,
                    padded.data() + (static_cast<std::size_t>(row + kPad) * pw + kPad) * 4);
    sink_->update(tex, x, y, pw, ph, padded.data());
    x += kPad;
    y += kPad;
    g.visible = true;
    g.texture = tex;
    // Coordinates skip the border: a glyph packed at 0,0 samples from 1,1.
    g.uv0 = ImVec2(static_cast<float>(x) / kPageSize, static_cast<float>(y) / kPageSize);
    g.uv1 = ImVec2(static_cast<float>(x + bm.width) / kPageSize, static_cast<float>(y + bm.height) / kPageSize);
    g.offset = bm.offset;
    g.size = ImVec2(static_cast<float>(bm.width), static_cast<float>(bm.height));
    return g;
}

GlyphCache::Face* GlyphCache::face_for(Family family, char32_t cp, unsigned& index, bool& own) {
    for (const auto& name : defs_.family(family)) {
        Face* f = face_named(name);
        if (f && (index = f->index_of(cp))) {
            own = true;
            return f;
        }
    }
    own = false;
    Face* f = fallback_face(cp);
    // Index 0 when no face has the code point.
    index = f ? f->index_of(cp) : 0;
    return f;
}

std::optional<GlyphBitmap> GlyphCache::bitmap(Family family, char32_t cp, float size_px) {
    unsigned index = 0;
    bool own = false;
    Face* f = face_for(family, cp, index, own);
    if (!f) return std::nullopt;
    // Free text, so there is no fitting to cells.
    return raster(f, index, size_px, 0, 0);
}

const Glyph& GlyphCache::glyph(Family family, char32_t cp, float size_px, int cells) {
    const std::uint32_t size_q = quantise(size_px);
    // Row slot 0 is free text; slot 1 serves any positive cell count.
    const int cell_slot = std::clamp(cells, 0, 1);
    AsciiRow* ascii = nullptr;
    // Monospace ASCII is looked up in a fixed array of pointers instead of the hash map.
    if (cp < 128 && (family == Family::Monospace || family == Family::MonoBold)) {
        ascii = &ascii_[(family == Family::MonoBold) * 2 + cell_slot];
        // A new size empties the row, so each row serves one size at a time.
        if (ascii->size_q != size_q) {
            ascii->size_q = size_q;
            ascii->glyphs.fill(nullptr);
        }
        if (const Glyph* g = ascii->glyphs[cp]) return *g;
    }
    const std::uint64_t key = glyph_key(family, cp, size_q, cells);
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        // Drawn at the quantised size, so every size sharing a key draws alike.
        const float px = size_q / 4.0f;
        unsigned index = 0;
        bool own = false;
        Face* chosen = face_for(family, cp, index, own);
        Glyph g;
        float fit_w = 0, fit_h = 0;
        if (cells > 0) {
            // Cells are always measured in the monospace family, whichever family draws the glyph.
            CellMetrics m = metrics(Family::Monospace, px);
            fit_w = m.cell_width * cells;
            fit_h = m.cell_height;
        }
        if (chosen) {
            // A fallback face (not one of the family's) is fitted to its cells.
            g = render(chosen, index, px, own ? 0 : fit_w, own ? 0 : fit_h);
            g.found = true;
        } else if (!defs_.family(family).empty()) {
            if (Face* first = face_named(defs_.family(family).front())) g = render(first, 0, px, 0, 0);
            g.found = false;
        }
        // Misses are cached too, so an absent code point is not searched for again.
        it = glyphs_.emplace(key, g).first;
    }
    // References into an unordered_map survive later inserts, and set_fonts clears both together.
    if (ascii) ascii->glyphs[cp] = &it->second;
    return it->second;
}

namespace {
std::unique_ptr<GlyphCache>& global_cache() {
    static std::unique_ptr<GlyphCache> cache;
    return cache;
}
}  // namespace

GlyphCache& glyph_cache() {
    auto& c = global_cache();
    // Made on first use with the OpenGL sink.
    if (!c) c = std::make_unique<GlyphCache>(make_gl_texture_sink());
    return *c;
}

void use_texture_sink(std::unique_ptr<TextureSink> sink) {
    // The new cache has no fonts until set_fonts runs, and the old cache is destroyed, so call
    // this before keeping any reference from glyph_cache().
    global_cache() = std::make_unique<GlyphCache>(std::move(sink));
}

}  // namespace orvane::fonts
