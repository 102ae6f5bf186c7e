// fontconfig answers every question here.
#include "platform/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace orvane::platform {
namespace {

// fontconfig is initialised on first use only; a static local's initialiser runs once even across
// threads, and every later call reuses that configuration.
FcConfig* config() {
    static FcConfig* cfg = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return cfg;
}

// A missing FC_INDEX leaves face index 0; a pattern without a file gives nothing.
std::optional<FontFile> file_of(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return FontFile{reinterpret_cast<const char*>(file), index};
}

// The file fontconfig picks for a generic family name such as "monospace".
std::optional<std::string> match_family(const char* family) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pat) return std::nullopt;
    // Configured and default substitutions fill in the pattern's unset properties before matching.
    FcConfigSubstitute(config(), pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* font = FcFontMatch(config(), pat, &result);
    // The request pattern is destroyed once matched, and the match once its file has been read.
    FcPatternDestroy(pat);
    if (!font) return std::nullopt;
    auto f = file_of(font);
    FcPatternDestroy(font);
    if (!f) return std::nullopt;
    return f->path;
}

// The file of an installed face whose family is exactly this name.
std::optional<std::string> installed_family(const char* family) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(config(), pat, os);
    std::optional<std::string> path;
    if (set) {
        // The first listed face at index 0 is kept, so a face at another index inside a collection
        // file is never chosen.
        for (int i = 0; i < set->nfont && !path; ++i)
            if (auto f = file_of(set->fonts[i]); f && f->face_index == 0) path = f->path;
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return path;
}

}  // namespace

SystemFonts find_system_fonts() {
    SystemFonts s;
    s.default_proportional = match_family("sans-serif");
    s.default_proportional_bold = match_family("sans-serif:bold");
    s.default_monospace = match_family("monospace");
    // Segoe UI Symbol's role: a broad symbol face, the last resort of every family.
    for (const char* family : {"Segoe UI Symbol", "Symbola", "Noto Sans Symbols2", "Noto Sans Symbols 2", "DejaVu Sans"}) {
        // Families are tried in order and the first installed one is kept; the result is nothing
        // when none is installed.
        s.symbols = installed_family(family);
        if (s.symbols) break;
    }
    return s;
}

std::optional<FontFile> find_fallback_font(char32_t cp) {
    static std::mutex lock;  // fontconfig's configuration is not thread-safe to query concurrently
    std::lock_guard g(lock);
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FcConfigSubstitute(config(), pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    // With trimming off, the sorted set keeps every font, best match for a monospace face holding
    // cp first.
    FcFontSet* set = FcFontSort(config(), pat, FcFalse, nullptr, &result);
    std::optional<FontFile> found;
    // Pictographs beyond the symbol planes look best in a colour face when one is installed.
    const bool want_colour = cp >= 0x1F000;
    if (set) {
        // Pass 0 accepts only colour faces and runs only when want_colour; pass 1 accepts any face
        // covering cp. E.g. U+1F600 tries colour faces first, while U+2603 goes straight to pass
        // 1.
        for (int pass = want_colour ? 0 : 1; pass < 2 && !found; ++pass)
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcCharSet* have = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &have) != FcResultMatch) continue;
                if (!FcCharSetHasChar(have, cp)) continue;
                FcBool colour = FcFalse;
                // A font that does not state FC_COLOR counts as not colour.
                if (pass == 0 && (FcPatternGetBool(set->fonts[i], FC_COLOR, 0, &colour) != FcResultMatch || !colour))
                    continue;
                found = file_of(set->fonts[i]);
            }
        FcFontSetDestroy(set);
    }
    FcCharSetDestroy(cs);
    FcPatternDestroy(pat);
    return found;
}

}  // namespace orvane::platform
