/*
 * Checks GlyphCache and setup_fonts against the faces installed on the machine, skipping the tests
 * that need more faces than are present. The fixture hands the cache a MemoryTextureSink and keeps
 * a raw pointer to it, so tests can read back the alpha of the rasterised glyphs from their pages.
 * The tests cover cell metrics, glyph bounds when a glyph falls back to another face, bold ink,
 * missing glyphs, keeping the cache when the same fonts are installed again, and the transparent
 * border around each glyph. They also check the toolkit atlas that setup_fonts builds, including
 * how font changes made during a frame wait until after EndFrame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/system_faces.h"
#include "terminal/fonts/embedded_fonts.h"
#include "terminal/fonts/glyph_cache.h"
#include "terminal/fonts/interface_glyphs.h"
#include "terminal/fonts/setup_fonts.h"
#include "platform/path_text.h"
#include "platform/system_fonts.h"
#include "support/temp_dir.h"

using namespace orvane::fonts;

namespace {

// Formats a code point as U+ with at least four hex digits, for trace messages.
std::string hex(char32_t cp) {
    char b[16];
    std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(cp));
    return b;
}

class GlyphCacheTest : public ::testing::Test {
protected:
    // Ownership of the sink moves into the cache. The raw pointer stays valid only as long as the
    // cache lives, which the fixture ensures by holding both.
    void SetUp() override {
        auto sink = std::make_unique<MemoryTextureSink>();
        memory = sink.get();
        cache = std::make_unique<GlyphCache>(std::move(sink));
        cache->set_fonts(build_font_definitions(std::nullopt, orvane::platform::find_system_fonts()));
    }
    // The glyph's pixels, copied out of its page.
    std::vector<std::uint8_t> pixels(const Glyph& g) {
        // A texture with no page gives an empty vector, which BoldCellsUseTheBoldFace catches with
        // its ASSERT. uv0 times the page size gives the glyph's top-left pixel, and byte 3 of each
        // RGBA pixel is alpha.
        const auto* page = memory->page(g.texture);
        std::vector<std::uint8_t> out;
        if (!page) return out;
        int x0 = static_cast<int>(g.uv0.x * page->width), y0 = static_cast<int>(g.uv0.y * page->height);
        for (int y = 0; y < g.size.y; ++y)
            for (int x = 0; x < g.size.x; ++x) out.push_back(page->rgba[((y0 + y) * page->width + x0 + x) * 4 + 3]);
        return out;
    }
    MemoryTextureSink* memory = nullptr;
    std::unique_ptr<GlyphCache> cache;
};

}  // namespace

TEST_F(GlyphCacheTest, CellsAreMeasuredFromTheRegularFace) {
    CellMetrics m = cache->metrics(Family::Monospace, 14);
    EXPECT_NEAR(m.cell_width, 8.4, 0.01);    // JetBrains Mono advances 600 of 1000 units
    EXPECT_NEAR(m.cell_height, 18.48, 0.01);  // ascender 1020 + descender 300
    // The ascender alone: 1020/1000 × 14 = 14.28.
    EXPECT_NEAR(m.ascent, 14.28, 0.01);
}

TEST_F(GlyphCacheTest, EveryInterfaceCodePointGetsAGlyphInEveryFamily) {
    ORVANE_SKIP_WITHOUT_SYSTEM_FACES();
    for (Family f : {Family::Monospace, Family::MonoBold, Family::Proportional})
        for (char32_t cp : interface_code_points) {
            // The proportional family is asked with 0 cells, and the grid families with one cell.
            const Glyph& g = cache->glyph(f, cp, 14, f == Family::Proportional ? 0 : 1);
            SCOPED_TRACE(hex(cp) + " family " + std::to_string(static_cast<int>(f)));
            EXPECT_TRUE(g.found);
            EXPECT_TRUE(g.visible);
            EXPECT_GT(g.size.x, 0);
        }
}

// Each glyph may overhang 1 pixel to the left, 1.5 pixels past its cells on the right, and be up
// to 2 pixels taller than a cell. For U+4E2D, that allows up to 2 × 8.4 + 1.5 = 18.3 pixels.
TEST_F(GlyphCacheTest, ProgramOutputBeyondTheFacesFallsBackAndStaysInItsCells) {
    ORVANE_SKIP_WITHOUT_SYSTEM_FACES();
    const CellMetrics m = cache->metrics(Family::Monospace, 14);
    struct Case {
        char32_t cp;
        int cells;
    } cases[] = {{U'中', 2}, {U'語', 2}, {U'⠋', 1}, {U'─', 1}, {U'█', 1}, {U'😀', 2}, {U'🔔', 2}, {U'é', 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.cp));
        const Glyph& g = cache->glyph(Family::Monospace, c.cp, 14, c.cells);
        EXPECT_TRUE(g.found);
        ASSERT_TRUE(g.visible);
        EXPECT_GE(g.offset.x, -1.0f);
        EXPECT_LE(g.offset.x + g.size.x, m.cell_width * c.cells + 1.5f);
        EXPECT_LE(g.size.y, m.cell_height + 2.0f);
    }
}

// Dropping the symbols and system monospace faces means the emoji cannot come from any face in the
// family list. It must still be found, come from a colour face, and fit two cells plus 1 pixel.
TEST_F(GlyphCacheTest, EmojiNoFaceOfTheFamilyHasComeFromAColourFace) {
    ORVANE_SKIP_WITHOUT_SYSTEM_FACES();
    SystemFonts no_symbols = orvane::platform::find_system_fonts();
    no_symbols.symbols.reset();
    no_symbols.default_monospace.reset();
    cache->set_fonts(build_font_definitions(std::nullopt, no_symbols));
    const CellMetrics m = cache->metrics(Family::Monospace, 14);
    const Glyph& g = cache->glyph(Family::Monospace, U'😀', 14, 2);
    EXPECT_TRUE(g.found);
    EXPECT_TRUE(g.colour);
    EXPECT_LE(g.size.x, 2 * m.cell_width + 1);
    EXPECT_LE(g.size.y, m.cell_height + 1);
}

// Ink is the sum of alpha over the glyph. Bold must carry more than 10 % more ink, checked in
// integer arithmetic: for 1000 regular the bold must exceed 1100.
TEST_F(GlyphCacheTest, BoldCellsUseTheBoldFace) {
    auto regular = pixels(cache->glyph(Family::Monospace, 'M', 14));
    auto bold = pixels(cache->glyph(Family::MonoBold, 'M', 14));
    ASSERT_FALSE(regular.empty());
    long ink_regular = 0, ink_bold = 0;
    for (auto v : regular) ink_regular += v;
    for (auto v : bold) ink_bold += v;
    EXPECT_GT(ink_bold, ink_regular * 11 / 10);
}

// Found and visible are separate: U+10FFFD is not found in any face, while a space is found but
// draws nothing.
TEST_F(GlyphCacheTest, ACodePointNoFaceHasDrawsTheMissingGlyph) {
    const Glyph& g = cache->glyph(Family::Monospace, 0x10FFFD, 14);
    EXPECT_FALSE(g.found);
    const Glyph& blank = cache->glyph(Family::Monospace, U' ', 14);
    EXPECT_TRUE(blank.found);
    EXPECT_FALSE(blank.visible);
}

// Definitions equal to the installed ones keep the existing entries, so the reference taken before
// stays the same object.
TEST_F(GlyphCacheTest, InstallingTheSameFontsAgainKeepsTheCache) {
    const Glyph* before = &cache->glyph(Family::Monospace, 'a', 14);
    cache->set_fonts(build_font_definitions(std::nullopt, orvane::platform::find_system_fonts()));
    EXPECT_EQ(before, &cache->glyph(Family::Monospace, 'a', 14));
}

TEST(SetupFonts, AtlasCarriesTheInterfaceCodePointsAndSurvivesARerun) {
    ORVANE_SKIP_WITHOUT_SYSTEM_FACES();
    use_texture_sink(std::make_unique<MemoryTextureSink>());
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    setup_fonts(ctx, std::nullopt);
    ImFont* mono = interface_font(Family::Monospace);
    ImFont* prop = interface_font(Family::Proportional);
    ASSERT_NE(mono, nullptr);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(ImGui::GetIO().FontDefault, prop);
    for (ImFont* f : {mono, prop, interface_font(Family::MonoBold)})
        for (char32_t cp : interface_code_points) {
            if (cp > 0xFFFF) continue;  // the atlas holds 16-bit code points only
            SCOPED_TRACE(hex(cp));
            EXPECT_NE(f->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr);
        }
    // 10 × 18.48 / 14 = 13.2, the same line height to em ratio as the grid metrics above.
    EXPECT_NEAR(toolkit_size_for_em(Family::Monospace, 10), 13.2, 0.01);
    // Identical definitions rebuild nothing. An unreadable path falls back to the embedded face,
    // which gives the same definitions again, so the font pointer is unchanged.
    setup_fonts(ctx, std::nullopt);
    EXPECT_EQ(interface_font(Family::Monospace), mono);  // same definitions: nothing rebuilt
    setup_fonts(ctx, std::string("/no/such/font.ttf"));  // unreadable: the embedded face again
    EXPECT_EQ(interface_font(Family::Monospace), mono);

    // During a frame (an import) the fonts change only before the next one.
    const std::string other = orvane::platform::find_system_fonts().default_monospace.value();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(200, 100);
    io.DeltaTime = 1.0f / 60;
    unsigned char* pixels;
    int w, h;
    // The atlas is built before NewFrame, since the toolkit expects a built atlas when a frame
    // starts.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();
    // Inside the frame the new fonts are only queued. apply_pending_fonts installs them once after
    // EndFrame and returns false when nothing is pending.
    setup_fonts(ctx, other);
    EXPECT_EQ(installed_font_definitions().font("term")->bytes.data.data(), embedded_regular().data());
    EXPECT_FALSE(apply_pending_fonts(ctx));  // still inside the frame
    ImGui::EndFrame();
    EXPECT_TRUE(apply_pending_fonts(ctx));
    EXPECT_NE(installed_font_definitions().font("term")->bytes.data.data(), embedded_regular().data());
    EXPECT_FALSE(apply_pending_fonts(ctx));
    ImGui::DestroyContext(ctx);
}

TEST_F(GlyphCacheTest, EveryGlyphSitsInATransparentBorderOfItsOwnOnAnUnclearedPage) {
    // Neighbours on one shelf and across shelves: a border pixel left as the
    // page came (opaque) would bleed into the next glyph when filtered.
    std::vector<Glyph> glyphs;
    // Every printable ASCII glyph at 40 pixels, enough to fill more than one shelf.
    for (char32_t c = U'!'; c < U'~'; ++c) glyphs.push_back(cache->glyph(Family::Monospace, c, 40));
    for (const Glyph& g : glyphs) {
        ASSERT_TRUE(g.visible);
        const auto* page = memory->page(g.texture);
        ASSERT_TRUE(page);
        // Rounding uv0 gives the glyph's first pixel, and subtracting 1 steps onto the border
        // around it. Adding size plus 1 to x0 lands on the border pixel just past the far edge.
        const int x0 = static_cast<int>(std::lround(g.uv0.x * page->width)) - 1;
        const int y0 = static_cast<int>(std::lround(g.uv0.y * page->height)) - 1;
        const int x1 = x0 + static_cast<int>(g.size.x) + 1, y1 = y0 + static_cast<int>(g.size.y) + 1;
        ASSERT_GE(x0, 0);
        ASSERT_GE(y0, 0);
        auto alpha = [&](int x, int y) { return page->rgba[(static_cast<std::size_t>(y) * page->width + x) * 4 + 3]; };
        for (int x = x0; x <= x1; ++x) {
            EXPECT_EQ(alpha(x, y0), 0);
            EXPECT_EQ(alpha(x, y1), 0);
        }
        for (int y = y0; y <= y1; ++y) {
            EXPECT_EQ(alpha(x0, y), 0);
            EXPECT_EQ(alpha(x1, y), 0);
        }
    }
}

// The fallback face's file is mapped through the platform: a folder name
// outside ASCII works, and a pipe, a missing file or a file that is no font
// leaves the glyph missing without holding painting up.
TEST(GlyphCacheFallbackFile, IsMappedFromAnyPathAndRefusesWhatIsNoFont) {
    orvane::test::TempDir dir("orvane-fallback");
    // A folder name outside ASCII, converted from UTF-8 through the platform layer.
    const std::filesystem::path folder = dir.path() / orvane::platform::path_from_utf8("café 東京");
    std::filesystem::create_directory(folder);
    const auto regular = embedded_regular();
    std::ofstream(folder / "face.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(regular.data()), static_cast<std::streamsize>(regular.size()));
    std::ofstream(folder / "not-a-font.ttf", std::ios::binary) << "plain text";
    struct Case {
        const char* name;
        bool found;
    } cases[] = {{"face.ttf", true}, {"not-a-font.ttf", false}, {"missing.ttf", false},
#ifndef _WIN32
                 {"pipe.ttf", false},
#endif
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((folder / "pipe.ttf").c_str(), 0600), 0);
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const std::string path = orvane::platform::path_to_utf8(folder / c.name);
        // The fallback callback counts its calls and answers every code point with the same file
        // at face index 0.
        GlyphCache cache(std::make_unique<MemoryTextureSink>(), [&](char32_t) {
            ++asked;
            return std::optional<orvane::platform::FontFile>({path, 0});
        });
        // Empty definitions leave the cache no faces of its own, so both 'A' and 'B' go to the
        // fallback. When the file fails, the callback is asked again for 'B'.
        cache.set_fonts(FontDefinitions{});  // no faces of its own: every code point falls back
        EXPECT_EQ(cache.glyph(Family::Monospace, 'A', 14).found, c.found);
        EXPECT_EQ(cache.glyph(Family::Monospace, 'B', 14).found, c.found);
        // A file read once serves, or is refused for, the code points after it.
        EXPECT_EQ(asked, c.found ? 1 : 2);
    }
}
