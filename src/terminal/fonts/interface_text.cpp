#include "terminal/fonts/interface_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/utf8.h"
#include "terminal/fonts/glyph_cache.h"
#include "terminal/fonts/setup_fonts.h"

namespace orvane::fonts {
namespace {

constexpr char32_t kStandInFirst = 0xE000, kStandInLast = 0xF8FF;  // the private-use area
constexpr std::size_t kKeptTexts = 1024;
constexpr int kPad = 1;  // transparent pixels around each glyph, so filtering never reaches a neighbour

bool needs_stand_in(char32_t cp) { return cp > 0xFFFF || (cp >= kStandInFirst && cp <= kStandInLast); }

// n comes from utf8::sequence_length; continuation bytes are not checked again here.
char32_t decode(std::string_view s, std::size_t i, std::size_t n) {
    const auto b = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 1: return b(0);
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void append_bmp(std::string& out, ImWchar c) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
}

// Transparent, so kept can be searched with a string_view without building a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Kept {
    std::string text;
    int frame = 0;
};

struct State {
    ImFontAtlas* atlas = nullptr;
    AtlasArea area;
    float em = 15;
    int shelf_x = 0, shelf_y = 0, shelf_h = 0;
    bool full = false;
    // The frame in which the area filled; the area starts over only in a later frame.
    int full_frame = 0;
    // Glyphs added to fonts since the area last started over, so they can be taken out again.
    std::vector<std::pair<ImFont*, ImWchar>> added;
    std::unordered_set<std::uint64_t> absent;  // family and code point that no installed face has
    // Kept for the whole run, so that ids made from a text stay the same.
    std::unordered_map<char32_t, ImWchar> stand_ins;
    std::unordered_map<ImWchar, char32_t> stood_for;  // the other way round
    char32_t next_stand_in = kStandInFirst;
    std::unordered_map<std::string, Kept, TextHash, std::equal_to<>> kept;
    // kept is swept at most once per frame.
    int swept_frame = -1;
};

State& state() {
    static State s;
    return s;
}

int frame_now() { return ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0; }

std::optional<Family> family_of(const State& s, ImFont* font) {
    // Glyphs are added only to fonts of the atlas from reset_interface_glyphs that interface_font
    // returns for some family.
    if (!font || !s.atlas || font->ContainerAtlas != s.atlas) return std::nullopt;
    for (Family f : {Family::Proportional, Family::ProportionalBold, Family::Monospace, Family::MonoBold})
        if (interface_font(f) == font) return f;
    return std::nullopt;
}

std::optional<ImWchar> stand_in_for(State& s, char32_t cp) {
    if (auto it = s.stand_ins.find(cp); it != s.stand_ins.end()) return it->second;
    if (s.next_stand_in > kStandInLast) return std::nullopt;  // all taken: the character shows as missing
    // Handed out in order from U+E000 and never given back.
    const ImWchar c = ImWchar(s.next_stand_in++);
    s.stand_ins.emplace(cp, c);
    s.stood_for.emplace(c, cp);
    return c;
}

bool pack(State& s, int w, int h, int& x, int& y) {
    if (s.shelf_x + w > s.area.width) {
        s.shelf_y += s.shelf_h;
        s.shelf_x = 0;
        s.shelf_h = 0;
    }
    // There is no second page: a glyph wider than the area or reaching past its bottom fails, and
    // the caller marks the area full.
    if (w > s.area.width || s.shelf_y + h > s.area.height) return false;
    x = s.area.x + s.shelf_x;
    y = s.area.y + s.shelf_y;
    s.shelf_x += w;
    s.shelf_h = std::max(s.shelf_h, h);
    return true;
}

// The toolkit reuses its tab glyph only while it is the last one.
void keep_tab_last(ImFont* font) {
    const int n = font->Glyphs.Size;
    if (n >= 2 && font->Glyphs[n - 2].Codepoint == '\t') std::swap(font->Glyphs[n - 2], font->Glyphs[n - 1]);
}

void put_pixels(State& s, int x, int y, int w, int h, const std::vector<std::uint8_t>& rgba) {
    ImFontAtlas* atlas = s.atlas;
    // Makes sure the atlas holds an RGBA copy of its pixels, so the glyphs written below are kept
    // in it.
    if (!atlas->TexPixelsRGBA32) {
        unsigned char* px;
        int tw, th;
        atlas->GetTexDataAsRGBA32(&px, &tw, &th);
    }
    if (auto* dst = reinterpret_cast<std::uint8_t*>(atlas->TexPixelsRGBA32))
        for (int row = 0; row < h; ++row)
            std::memcpy(dst + (static_cast<std::size_t>(y + row) * atlas->TexWidth + x) * 4,
                        rgba.data() + static_cast<std::size_t>(row) * w * 4, static_cast<std::size_t>(w) * 4);
    // The same rectangle goes to the live texture once it exists.
    if (atlas->TexID) glyph_cache().sink().update(atlas->TexID, x, y, w, h, rgba.data());
}

// Adds the glyph of `cp` to the font under the toolkit's code `code`; false
// when no installed face has it or the area is full.
bool add_glyph(State& s, ImFont* font, Family family, char32_t cp, ImWchar code) {
    const std::uint64_t key = (std::uint64_t(family) << 32) | cp;
    // Misses are remembered until reset_interface_glyphs.
    if (s.absent.count(key)) return false;
    const std::optional<GlyphBitmap> bm = glyph_cache().bitmap(family, cp, s.em);
    if (!bm) {
        s.absent.insert(key);
        return false;
    }
    const ImFontConfig* cfg = font->ConfigData;
    // y0 is the glyph's top below the line's top, from the ascent plus the negative offset, both
    // rounded: an ascent of 12 and an offset of -9 give 3.
    const float x0 = std::round(bm->offset.x), y0 = std::round(font->Ascent) + std::round(bm->offset.y);
    if (bm->width == 0 || bm->height == 0) {
        font->AddGlyph(cfg, code, 0, 0, 0, 0, 0, 0, 0, 0, bm->advance);
    } else {
        const int w = bm->width + 2 * kPad, h = bm->height + 2 * kPad;
        int x = 0, y = 0;
        if (!pack(s, w, h, x, y)) {
            s.full = true;
            // The area starts over in the next frame; until it is drawn again then, this glyph is
            // missing.
            s.full_frame = frame_now();
            return false;
        }
        std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * h * 4, 0);
        // Border pixels are white with zero alpha, matching the white of greyscale glyphs, so
        // filtering at the edges pulls in no black.
        for (std::size_t i = 0; i < padded.size(); i += 4) padded[i] = padded[i + 1] = padded[i + 2] = 255;
        for (int row = 0; row < bm->height; ++row)
            std::memcpy(&padded[(static_cast<std::size_t>(row + kPad) * w + kPad) * 4],
                        &bm->rgba[static_cast<std::size_t>(row) * bm->width * 4], static_cast<std::size_t>(bm->width) * 4);
        put_pixels(s, x, y, w, h, padded);
        const float tw = float(s.atlas->TexWidth), th = float(s.atlas->TexHeight);
        // Texture coordinates point inside the border.
        font->AddGlyph(cfg, code, x0, y0, x0 + bm->width, y0 + bm->height, (x + kPad) / tw, (y + kPad) / th,
                       (x + kPad + bm->width) / tw, (y + kPad + bm->height) / th, bm->advance);
        font->Glyphs.back().Colored = bm->colour;
    }
    keep_tab_last(font);
    s.added.emplace_back(font, code);
    return true;
}

// Once the area is full, the frame after the one that filled it starts the
// area over: the glyphs it held are no longer on screen, and those still in
// use come back as they are drawn.
void start_over_when_full(State& s) {
    if (!s.full || frame_now() == s.full_frame) return;
    std::unordered_map<ImFont*, std::unordered_set<ImWchar>> by_font;
    for (const auto& [font, code] : s.added) by_font[font].insert(code);
    for (auto& [font, codes] : by_font) {
        // Takes every added glyph out of its font in one pass per font, then rebuilds that font's
        // lookup.
        ImFontGlyph* end = std::remove_if(font->Glyphs.begin(), font->Glyphs.end(),
                                          [&](const ImFontGlyph& g) { return codes.count(ImWchar(g.Codepoint)) > 0; });
        font->Glyphs.resize(int(end - font->Glyphs.begin()));
        font->BuildLookupTable();
    }
    s.added.clear();
    // The area's pixels are not cleared; new glyphs overwrite them along with their borders.
    s.shelf_x = s.shelf_y = s.shelf_h = 0;
    s.full = false;
}

std::string_view rewritten(State& s, std::string_view text) {
    const int now = frame_now();
    if (auto it = s.kept.find(text); it != s.kept.end()) {
        it->second.frame = now;
        return it->second.text;
    }
    // Texts of this frame and the last are still in use; older ones go once many are kept.
    if (s.kept.size() >= kKeptTexts && s.swept_frame != now) {
        s.swept_frame = now;
        // At frame 10, texts last used in frame 8 or earlier are dropped while those of frames 9
        // and 10 stay, so views returned last frame remain valid.
        std::erase_if(s.kept, [&](const auto& e) { return e.second.frame < now - 1; });
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8::sequence_length(text, i);
        if (n > 1) {
            const char32_t cp = decode(text, i, n);
            if (needs_stand_in(cp)) {
                if (auto it = s.stand_ins.find(cp); it != s.stand_ins.end()) {
                    append_bmp(out, it->second);
                    i += n;
                    continue;
                }
            }
        }
        // A byte that starts no valid sequence is copied alone.
        const std::size_t take = n == 0 ? 1 : n;
        out.append(text.substr(i, take));
        i += take;
    }
    auto [it, inserted] = s.kept.emplace(std::string(text), Kept{std::move(out), now});
    // The view points into the map's node, which stays put until that entry is swept.
    return it->second.text;
}

}  // namespace

std::string_view toolkit_text(std::string_view text, ImFont* font) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) return text;  // ASCII: always in the atlas
    State& s = state();
    if (!font && ImGui::GetCurrentContext()) font = ImGui::GetFont();
    const std::optional<Family> family = family_of(s, font);
    // Text for a font outside the interface fonts is returned unchanged.
    if (!family) return text;
    start_over_when_full(s);
    bool added = false, stand_ins = false;
    while (i < text.size()) {
        const std::size_t n = utf8::sequence_length(text, i);
        if (n <= 1) {
            ++i;
            continue;
        }
        const char32_t cp = decode(text, i, n);
        i += n;
        ImWchar code = ImWchar(cp);
        if (needs_stand_in(cp)) {
            const std::optional<ImWchar> c = stand_in_for(s, cp);
            if (!c) continue;
            code = *c;
            stand_ins = true;
        }
        if (!font->FindGlyphNoFallback(code)) added |= add_glyph(s, font, *family, cp, code);
    }
    // The lookup table is rebuilt once for all the glyphs this text added.
    if (added) font->BuildLookupTable();
    return stand_ins ? rewritten(s, text) : text;
}

const char* toolkit_text(const char* text, ImFont* font) {
    if (!text) return text;
    // Either the text itself or a kept copy, both ending in a NUL.
    return toolkit_text(std::string_view(text), font).data();
}

std::optional<ImWchar> toolkit_char(char32_t cp) {
    if (cp == 0) return std::nullopt;
    if (!needs_stand_in(cp)) return ImWchar(cp);
    return stand_in_for(state(), cp);
}

namespace {
std::vector<char32_t>& typed_wide() {
    static std::vector<char32_t> v;
    return v;
}
}  // namespace

void type_wide_char(char32_t cp) { typed_wide().push_back(cp); }

std::string take_typed_wide_chars() {
    std::string out;
    for (char32_t cp : typed_wide())
        if (const std::optional<ImWchar> c = toolkit_char(cp)) append_bmp(out, *c);
    typed_wide().clear();
    return out;
}

void drop_typed_wide_chars() { typed_wide().clear(); }

std::string field_text(std::string_view text) {
    toolkit_text(text);  // the glyphs the field shows, under their stand-ins
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8::sequence_length(text, i);
        if (n > 1) {
            const char32_t cp = decode(text, i, n);
            if (needs_stand_in(cp)) {
                if (const std::optional<ImWchar> c = stand_in_for(state(), cp)) {
                    append_bmp(out, *c);
                    i += n;
                    continue;
                }
            }
        }
        const std::size_t take = n == 0 ? 1 : n;
        // NUL bytes are dropped, because the field's C string would end at one.
        if (!(take == 1 && text[i] == '\0')) out.append(text.substr(i, take));
        i += take;
    }
    return out;
}

std::string text_from_field(std::string_view text) {
    const State& s = state();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8::sequence_length(text, i);
        if (n == 3) {
            const char32_t cp = decode(text, i, n);
            if (auto it = s.stood_for.find(ImWchar(cp)); it != s.stood_for.end()) {
                append_utf8(out, it->second);
                i += n;
                continue;
            }
        }
        const std::size_t take = n == 0 ? 1 : n;
        if (!(take == 1 && text[i] == '\0')) out.append(text.substr(i, take));
        i += take;
    }
    return out;
}

void reset_interface_glyphs(ImFontAtlas* atlas, AtlasArea area, float em) {
    State& s = state();
    s.atlas = atlas;
    s.area = area;
    s.em = em;
    s.shelf_x = s.shelf_y = s.shelf_h = 0;
    s.full = false;
    s.added.clear();
    s.absent.clear();
}

}  // namespace orvane::fonts
