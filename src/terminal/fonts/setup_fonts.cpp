#include "terminal/fonts/setup_fonts.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui_freetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <imgui_internal.h>

#include "terminal/fonts/display_scale.h"
#include "terminal/fonts/glyph_cache.h"
#include "terminal/fonts/interface_glyphs.h"
#include "terminal/fonts/interface_text.h"
#include "platform/system_fonts.h"

namespace orvane::fonts {
namespace {

// The em size in points the interface atlas is baked at, times the display
// scale in pixels; other sizes scale it.
constexpr float kAtlasEm = 15.0f;
// The area for glyphs added on demand: about 1,500 glyphs of CJK size.
constexpr int kAddedGlyphsWidth = 1024, kAddedGlyphsHeight = 512;

struct Installed {
    FontDefinitions defs;
    bool valid = false;
    std::array<ImFont*, 4> fonts{};
    std::array<float, 4> line_per_em{1.32f, 1.32f, 1.32f, 1.32f};  // (ascender - descender) / em of each family's first face
    ImVector<ImWchar> ranges;
    std::optional<FontDefinitions> pending;  // asked for during a frame
    float atlas_scale = 1.0f;                // the display scale the atlas was baked at
};

Installed& installed() {
    static Installed s;
    return s;
}

// (ascender - descender) / units per em, the toolkit's size per em.
float line_per_em(const FontBytes& bytes) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return 1.2f;
    float ratio = 1.2f;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, bytes.data.data(), static_cast<FT_Long>(bytes.data.size()), 0, &face) == 0) {
        if (FT_IS_SCALABLE(face) && face->units_per_EM > 0 && face->ascender - face->descender > 0)
            ratio = static_cast<float>(face->ascender - face->descender) / face->units_per_EM;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return ratio;
}

void build_ranges(ImVector<ImWchar>& out) {
    ImFontGlyphRangesBuilder b;
    // Interface text: Latin, Greek, Cyrillic and punctuation, plus the
    // program's own symbols. The terminal grid draws through the glyph
    // cache, so the atlas stays small and quick to build.
    static const ImWchar extra[] = {
        0x0020, 0x00FF,  // Basic Latin, Latin-1
        0x0100, 0x017F,  // Latin Extended-A
        0x0370, 0x03FF,  // Greek
        0x0400, 0x04FF,  // Cyrillic
        0x2000, 0x206F,  // General Punctuation
        0x2190, 0x2199,  // the plain arrows
        0xFFFD, 0xFFFD,
        0,
    };
    b.AddRanges(extra);
    for (char32_t cp : interface_code_points)
        if (cp <= 0xFFFF) b.AddChar(static_cast<ImWchar>(cp));
    b.BuildRanges(&out);
}

void install_atlas(ImGuiIO& io, Installed& s) {
    const bool backend = io.BackendRendererUserData != nullptr;
    if (backend) ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->Clear();
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    // The texture is as high as its glyphs, not the next power of two: less
    // to convert and upload before the first frame.
    io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    if (s.ranges.empty()) build_ranges(s.ranges);
    // Glyphs are baked in pixels and drawn in points.
    s.atlas_scale = display_scale();
    const float em = kAtlasEm * s.atlas_scale;
    io.FontGlobalScale = 1.0f / s.atlas_scale;
    // The first is the default.
    const Family order[] = {Family::Proportional, Family::Monospace, Family::MonoBold, Family::ProportionalBold};
    // A face serves several families (the symbol face serves all four):
    // its line height is read once.
    std::vector<std::pair<const unsigned char*, float>> ratios;
    auto ratio_of = [&](const FontBytes& bytes) {
        for (const auto& [data, ratio] : ratios)
            if (data == bytes.data.data()) return ratio;
        ratios.emplace_back(bytes.data.data(), line_per_em(bytes));
        return ratios.back().second;
    };
    for (Family fam : order) {
        ImFont* font = nullptr;
        bool first = true;
        for (const auto& name : s.defs.family(fam)) {
            const NamedFont* nf = s.defs.font(name);
            if (!nf) continue;
            ImFontConfig cfg;
            cfg.MergeMode = !first;
            cfg.OversampleH = 1;
            cfg.PixelSnapH = true;
            cfg.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
            std::snprintf(cfg.Name, sizeof(cfg.Name), "%s", name.c_str());
            const float size = em * ratio_of(nf->bytes);
            // The bytes live in the installed definitions. Handed over as
            // the atlas's own they are not copied (the toolkit copies bytes
            // it does not own, several megabytes per family); taken back at
            // once, the atlas never frees them.
            cfg.FontDataOwnedByAtlas = true;
            ImFont* f = io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(nf->bytes.data.data()),
                                                       static_cast<int>(nf->bytes.data.size()), size, &cfg, s.ranges.Data);
            io.Fonts->ConfigData.back().FontDataOwnedByAtlas = false;
            if (first) font = f;
            first = false;
        }
        s.fonts[static_cast<int>(fam)] = font;
    }
    if (!s.fonts[0]) s.fonts[0] = io.Fonts->AddFontDefault();
    for (auto& f : s.fonts)
        if (!f) f = s.fonts[0];
    io.FontDefault = s.fonts[0];
    // Room for the glyphs interface text adds while it is drawn; the
    // texture must be wide enough to hold it.
    io.Fonts->TexDesiredWidth = std::max(io.Fonts->TexDesiredWidth, kAddedGlyphsWidth);
    const int added = io.Fonts->AddCustomRectRegular(kAddedGlyphsWidth, kAddedGlyphsHeight);
    io.Fonts->Build();
    AtlasArea area;
    if (const ImFontAtlasCustomRect* r = io.Fonts->GetCustomRectByIndex(added); r && r->IsPacked())
        area = {r->X, r->Y, r->Width, r->Height};
    reset_interface_glyphs(io.Fonts, area, em);
    // The renderer uploads the atlas as RGBA. Converting it here keeps the
    // conversion out of the first frame: at start-up the fonts are set up
    // while the window is still coming up.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (backend) ImGui_ImplOpenGL3_CreateFontsTexture();
}

void install(ImGuiContext* ctx, FontDefinitions defs) {
    Installed& s = installed();
    s.defs = std::move(defs);
    s.valid = true;
    for (Family fam : {Family::Proportional, Family::Monospace, Family::MonoBold, Family::ProportionalBold}) {
        const auto& names = s.defs.family(fam);
        const NamedFont* nf = names.empty() ? nullptr : s.defs.font(names.front());
        s.line_per_em[static_cast<int>(fam)] = nf ? line_per_em(nf->bytes) : 1.2f;
    }
    glyph_cache().set_fonts(s.defs);
    if (ctx) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ctx);
        install_atlas(ImGui::GetIO(), s);
        ImGui::SetCurrentContext(previous);
    }
}

bool within_frame(ImGuiContext* ctx) { return ctx && ctx->WithinFrameScope; }

// Whether the context's atlas holds the fonts installed last; a context made
// since starts with an empty atlas.
bool atlas_holds_installed(ImGuiContext* ctx) {
    if (!ctx) return true;
    const ImVector<ImFont*>& fonts = ctx->IO.Fonts->Fonts;
    return std::find(fonts.begin(), fonts.end(), installed().fonts[0]) != fonts.end();
}

}  // namespace

std::optional<std::string> setup_fonts(ImGuiContext* ctx, const std::optional<std::string>& font_path) {
    static const SystemFonts system = platform::find_system_fonts();
    FontDefinitions defs = build_font_definitions(font_path, system);
    std::optional<std::string> unusable = defs.unusable_font_path;
    Installed& s = installed();
    if (s.valid && defs.same_as(s.pending ? *s.pending : s.defs) && atlas_holds_installed(ctx)) return unusable;
    // The atlas and the glyph pages are in use until the frame is drawn.
    if (within_frame(ctx)) {
        s.pending = std::move(defs);
        return unusable;
    }
    s.pending.reset();
    install(ctx, std::move(defs));
    return unusable;
}

std::optional<std::string> setup_fonts(ImGuiContext* ctx, const Config& config) {
    return setup_fonts(ctx, config.font_path);
}

std::string unusable_font_message(const std::string& font_path) {
    return "Font not usable: " + font_path + " \u00b7 the built-in font is used";
}

bool apply_pending_fonts(ImGuiContext* ctx) {
    Installed& s = installed();
    if (!s.pending || within_frame(ctx)) return false;
    FontDefinitions defs = std::move(*s.pending);
    s.pending.reset();
    install(ctx, std::move(defs));
    return true;
}

bool apply_display_scale(ImGuiContext* ctx, float scale) {
    if (within_frame(ctx)) return false;  // the frame still draws with the old atlas
    set_display_scale(scale);
    Installed& s = installed();
    if (!s.valid || display_scale() == s.atlas_scale) return false;
    if (ctx) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ctx);
        install_atlas(ImGui::GetIO(), s);
        ImGui::SetCurrentContext(previous);
    }
    return true;
}

const FontDefinitions& installed_font_definitions() { return installed().defs; }

ImFont* interface_font(Family family) { return installed().fonts[static_cast<int>(family)]; }

float toolkit_size_for_em(Family family, float em) { return em * installed().line_per_em[static_cast<int>(family)]; }

}  // namespace orvane::fonts
