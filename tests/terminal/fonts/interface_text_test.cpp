// Interface text through the toolkit's 16-bit atlas: characters the atlas
// was not built with get glyphs from the glyph cache as they are drawn.
#include <gtest/gtest.h>

#include <string>

#include <imgui_internal.h>

#include "support/system_faces.h"
#include "terminal/fonts/glyph_cache.h"
#include "terminal/fonts/interface_text.h"
#include "terminal/fonts/setup_fonts.h"

using namespace orvane::fonts;

namespace {

// Code points of a UTF-8 text as the toolkit decodes them.
std::vector<unsigned> toolkit_code_points(std::string_view s) {
    std::vector<unsigned> out;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        unsigned c = 0;
        p += ImTextCharFromUtf8(&c, p, end);
        out.push_back(c);
    }
    return out;
}

// The UTF-8 form of a code point of the 16-bit range above U+07FF.
std::string utf8_of(unsigned cp) {
    std::string s;
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
    return s;
}

// A toolkit context with the program's fonts, outside any window.
class InterfaceTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVANE_SKIP_WITHOUT_SYSTEM_FACES();
        use_texture_sink(std::make_unique<MemoryTextureSink>());
        ctx = ImGui::CreateContext();
        ImGui::SetCurrentContext(ctx);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(400, 300);
        io.DeltaTime = 1.0f / 60;
        setup_fonts(ctx, std::nullopt);
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        prop = interface_font(Family::Proportional);
        ASSERT_NE(prop, nullptr);
    }
    void TearDown() override {
        if (ctx) ImGui::DestroyContext(ctx);
    }

    // The ink (sum of alpha) of a glyph's pixels in the atlas texture.
    long ink(const ImFontGlyph* g) const {
        const ImFontAtlas* a = ImGui::GetIO().Fonts;
        long sum = 0;
        for (int y = int(g->V0 * a->TexHeight + 0.5f); y < int(g->V1 * a->TexHeight + 0.5f); ++y)
            for (int x = int(g->U0 * a->TexWidth + 0.5f); x < int(g->U1 * a->TexWidth + 0.5f); ++x)
                sum += reinterpret_cast<const unsigned char*>(a->TexPixelsRGBA32)[(y * a->TexWidth + x) * 4 + 3];
        return sum;
    }

    ImGuiContext* ctx = nullptr;
    ImFont* prop = nullptr;
};

}  // namespace

TEST_F(InterfaceTextTest, EveryScriptAndEmojiGetsAGlyphWithAStandInAboveTheSixteenBitRange) {
    const std::string folder = "项目-😀";
    // Without help the toolkit can draw neither.
    ASSERT_EQ(prop->FindGlyphNoFallback(u'项'), nullptr);
    ASSERT_EQ(toolkit_code_points(folder).back(), unsigned(IM_UNICODE_CODEPOINT_INVALID));

    const std::string_view drawn = toolkit_text(folder, prop);
    const std::vector<unsigned> cps = toolkit_code_points(drawn);
    ASSERT_EQ(cps.size(), 4u);
    EXPECT_EQ(cps[0], u'项');
    EXPECT_EQ(cps[1], u'目');
    EXPECT_EQ(cps[2], unsigned('-'));
    EXPECT_GE(cps[3], 0xE000u);  // a private-use stand-in
    EXPECT_LE(cps[3], 0xF8FFu);
    for (unsigned cp : cps) {
        const ImFontGlyph* g = prop->FindGlyphNoFallback(ImWchar(cp));
        ASSERT_NE(g, nullptr) << std::hex << cp;
        EXPECT_GT(g->AdvanceX, 4.0f) << std::hex << cp;
        EXPECT_GT(ink(g), 0) << std::hex << cp;
    }
    // The same text gives the same stand-in, so ids made from it stay put,
    // and measuring it counts the emoji's own width, not the missing glyph's.
    EXPECT_EQ(toolkit_text(folder, prop), drawn);
    const float width = prop->CalcTextSizeA(prop->FontSize, FLT_MAX, 0, drawn.data(), drawn.data() + drawn.size()).x;
    const float missing = prop->FallbackAdvanceX;
    EXPECT_GT(width, 3 * missing);

    // Another family of the interface gets its own glyphs for the same stand-in.
    ImFont* mono = interface_font(Family::Monospace);
    EXPECT_EQ(mono->FindGlyphNoFallback(ImWchar(cps[3])), nullptr);
    EXPECT_EQ(toolkit_text(folder, mono), drawn);
    EXPECT_NE(mono->FindGlyphNoFallback(ImWchar(cps[3])), nullptr);
}

TEST_F(InterfaceTextTest, AsciiAndTextsWithoutStandInsComeBackAsGiven) {
    const char* ascii = "new file.txt";
    EXPECT_EQ(toolkit_text(ascii, prop), ascii);
    const std::string cjk = "目录";
    EXPECT_EQ(toolkit_text(cjk, prop), cjk.c_str());
    const std::string broken = "a\xff\xfe b";  // not UTF-8: handed on for the toolkit's missing glyph
    EXPECT_EQ(toolkit_text(broken, prop), broken.c_str());
    // A private-use character of the text itself is never taken for the
    // stand-in of another character.
    const unsigned grin = toolkit_code_points(toolkit_text(std::string("\U0001F600"), prop)).front();
    EXPECT_NE(toolkit_code_points(toolkit_text(utf8_of(grin), prop)).front(), grin);
}

TEST_F(InterfaceTextTest, ColourEmojiAreDrawnUntintedAndSymbolsInTheTextColour) {
    // U+1FAE0 is in the colour emoji face only; U+1F514 is in the symbol face.
    const std::string colour = toolkit_text(std::string("\U0001FAE0"), prop);
    const std::string symbol = toolkit_text(std::string("\U0001F514"), prop);
    const ImFontGlyph* cg = prop->FindGlyphNoFallback(ImWchar(toolkit_code_points(colour)[0]));
    const ImFontGlyph* sg = prop->FindGlyphNoFallback(ImWchar(toolkit_code_points(symbol)[0]));
    ASSERT_TRUE(cg && sg);
    EXPECT_TRUE(cg->Colored);
    EXPECT_FALSE(sg->Colored);

    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImU32 red = IM_COL32(255, 0, 0, 255);
    auto vertex_colour = [&](const std::string& text) {
        const int first = dl->VtxBuffer.Size;
        dl->AddText(prop, prop->FontSize, ImVec2(10, 10), red, text.c_str());
        EXPECT_GT(dl->VtxBuffer.Size, first);
        return dl->VtxBuffer.Size > first ? dl->VtxBuffer[first].col : 0u;
    };
    EXPECT_EQ(vertex_colour(colour), IM_COL32_WHITE);
    EXPECT_EQ(vertex_colour(symbol), red);
    ImGui::EndFrame();
}

TEST_F(InterfaceTextTest, AFullAreaStartsOverInTheNextFrame) {
    const auto cjk = utf8_of;
    // Far more CJK glyphs than the area holds, in one frame.
    ImGui::NewFrame();
    std::string many;
    for (unsigned cp = 0x4E00; cp < 0x4E00 + 3000; ++cp) many += cjk(cp);
    toolkit_text(many, prop);
    const ImFontGlyph* first = prop->FindGlyphNoFallback(ImWchar(0x4E00));
    ASSERT_NE(first, nullptr);
    const ImWchar last = ImWchar(0x4E00 + 2999);
    EXPECT_EQ(prop->FindGlyphNoFallback(last), nullptr);  // no room left in this frame
    ImGui::EndFrame();

    ImGui::NewFrame();
    toolkit_text(cjk(last), prop);
    EXPECT_NE(prop->FindGlyphNoFallback(last), nullptr);
    EXPECT_EQ(prop->FindGlyphNoFallback(ImWchar(0x4E00)), nullptr);  // comes back when drawn again
    int tabs = 0;
    for (const ImFontGlyph& g : prop->Glyphs) tabs += g.Codepoint == '\t';
    EXPECT_EQ(tabs, 1);
    ImGui::EndFrame();
}

TEST_F(InterfaceTextTest, StrongTextHasABoldFace) {
    ImFont* bold = interface_font(Family::ProportionalBold);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(bold, prop);
    EXPECT_GT(ink(bold->FindGlyphNoFallback('M')), ink(prop->FindGlyphNoFallback('M')) * 11 / 10);
    // Latin beyond the atlas's ranges comes from the bold face too.
    const std::string latin = "\u01FA";  // Latin Extended-B
    toolkit_text(latin, bold);
    toolkit_text(latin, prop);
    const ImFontGlyph* b = bold->FindGlyphNoFallback(ImWchar(0x01FA));
    const ImFontGlyph* r = prop->FindGlyphNoFallback(ImWchar(0x01FA));
    ASSERT_TRUE(b && r);
    EXPECT_GT(ink(b), ink(r) * 11 / 10);
}
