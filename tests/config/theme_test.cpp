// Palette choice, the xterm cube, the colour arithmetic and the visuals the
// toolkit ends up with.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "config/theme.h"

namespace orvane {
namespace {

struct ActivePalette {
    explicit ActivePalette(std::size_t i) { set_active_palette(i); }
    ~ActivePalette() { set_active_palette(0); }
};

TEST(Palette, NameLookup) {
    const struct {
        std::string_view name;
        std::size_t index;
    } cases[] = {
        {"Neon", 0},
        {"  deep ocean ", 3},
        {"Deep  Ocean", 0},
        {"Neon1", 0},
        {"", 0},
        {"GRAPHITE", 6},
        {"\t\xe3\x80\x80Sakura\xc2\xa0\n", 5},  // Unicode white space at both ends
        {"Synthwav", 0},
        {"matrix", 2},
        {"Ember\xc3\xa9", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(palette_index_for_name(c.name), c.index) << c.name;
}

TEST(Palette, ActiveIndexBeyondTheTableFallsOnTheLastRow) {
    ActivePalette p(99);
    EXPECT_EQ(active_palette(), 6u);
    EXPECT_EQ(current_palette().name, "Graphite");
}

TEST(Palette, XtermColor) {
    const struct {
        int index;
        std::uint32_t hex;
    } cases[] = {{16, 0x000000}, {21, 0x0000ff}, {46, 0x00ff00}, {196, 0xff0000}, {231, 0xffffff},
                 {232, 0x080808}, {244, 0x808080}, {255, 0xeeeeee}, {1, 0xff2e63}, {15, 0xffffff},
                 {17, 0x00005f}, {59, 0x5f5f5f}};
    for (const auto& c : cases) EXPECT_EQ(xterm_color(std::uint8_t(c.index)), rgb(c.hex)) << c.index;
    ActivePalette ember(4);
    EXPECT_EQ(xterm_color(3), rgb(0xffd23f));
}

TEST(Palette, ScaleAndDim) {
    const Palette& neon = palettes[0];
    EXPECT_EQ(dim(neon.foreground), (Rgba{150, 152, 168, 168}));
    EXPECT_EQ(dim(neon.ansi[0]), (Rgba{17, 17, 30, 168}));
    EXPECT_EQ(scaled(neon.foreground, 0.85f), (Rgba{194, 196, 217, 217}));
    EXPECT_EQ(scaled(neon.accent, 0.5f), (Rgba{0, 115, 128, 128}));
    EXPECT_EQ(scaled(rgb(0xffffff), 2.0f), rgb(0xffffff));
    EXPECT_EQ(scaled(rgb(0xffffff), -1.0f), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(scaled(rgb(0xffffff), std::numeric_limits<float>::quiet_NaN()), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(scaled(rgb(0xffffff), std::numeric_limits<float>::infinity()), rgb(0xffffff));
}

// Premultiplied bytes of a toolkit colour, for comparing with the palette.
Rgba premultiplied(const ImVec4& c) {
    auto ch = [](float v) { return std::uint8_t(std::lround(v * 255.0f)); };
    return Rgba{ch(c.x * c.w), ch(c.y * c.w), ch(c.z * c.w), ch(c.w)};
}

TEST(PaletteVisuals, EightVisualsFromThePaletteSlots) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiStyle dark;
    ImGui::StyleColorsDark(&dark);
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        ActivePalette active(i);
        // A previous palette's colours must not survive the next apply.
        ImGui::GetStyle().Colors[ImGuiCol_Button] = ImVec4(1, 0, 0, 1);
        apply_palette_visuals(ctx);
        const Palette& p = palettes[i];
        const ImGuiStyle& s = ImGui::GetStyle();
        EXPECT_EQ(premultiplied(s.Colors[ImGuiCol_FrameBg]), p.background);
        EXPECT_EQ(premultiplied(s.Colors[ImGuiCol_ScrollbarBg]), p.background);
        EXPECT_EQ(premultiplied(s.Colors[ImGuiCol_Border]), p.surface);
        EXPECT_EQ(premultiplied(s.Colors[ImGuiCol_Separator]), p.surface);
        EXPECT_EQ(premultiplied(s.Colors[ImGuiCol_Text]), scaled(p.foreground, 0.85f));
        EXPECT_EQ(premultiplied(s.Colors[ImGuiCol_TextSelectedBg]), scaled(p.accent, 0.5f));
        EXPECT_EQ(premultiplied(s.Colors[ImGuiCol_Header]), scaled(p.accent, 0.5f));
        EXPECT_EQ(premultiplied(s.Colors[ImGuiCol_WindowBg]), p.surface);
        EXPECT_EQ(current_visuals().hyperlink, p.accent);
        EXPECT_EQ(s.WindowBorderSize, dark.WindowBorderSize);
        EXPECT_EQ(s.FrameRounding, dark.FrameRounding);
    }
    {
        ActivePalette neon(0);
        apply_palette_visuals(ctx);
        EXPECT_EQ(premultiplied(ImGui::GetStyle().Colors[ImGuiCol_Text]), (Rgba{194, 196, 217, 217}));
        EXPECT_EQ(premultiplied(ImGui::GetStyle().Colors[ImGuiCol_TextSelectedBg]), (Rgba{0, 115, 128, 128}));
    }
    ImGui::DestroyContext(ctx);
}

TEST(PaletteVisuals, EveryToolkitColourFollowsThePalette) {
    // Under two palettes that differ in every slot, every colour the toolkit
    // draws differs too: none is left at a constant of the toolkit's own,
    // such as its blue buttons and title bars. Only the see-through ones
    // stay the same.
    ImGuiContext* ctx = ImGui::CreateContext();
    auto colours = [&](std::size_t palette) {
        ActivePalette active(palette);
        apply_palette_visuals(ctx);
        std::vector<Rgba> out;
        for (int col = 0; col < ImGuiCol_COUNT; ++col) out.push_back(premultiplied(ImGui::GetStyle().Colors[col]));
        return out;
    };
    const std::vector<Rgba> neon = colours(0), ember = colours(4);
    for (int col = 0; col < ImGuiCol_COUNT; ++col) {
        if (col == ImGuiCol_ChildBg || col == ImGuiCol_BorderShadow || col == ImGuiCol_TableRowBg) {
            // Scroll areas show their panel's fill, opacity included.
            EXPECT_EQ(neon[std::size_t(col)].a, 0) << ImGui::GetStyleColorName(col);
            continue;
        }
        EXPECT_NE(neon[std::size_t(col)], ember[std::size_t(col)]) << ImGui::GetStyleColorName(col);
    }
    // The modal backdrop darkens: a see-through cover no lighter than the
    // terminal background.
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        const Rgba dim = colours(i)[ImGuiCol_ModalWindowDimBg];
        EXPECT_GT(dim.a, 80) << palettes[i].name;
        EXPECT_LE(dim.r + dim.g + dim.b, palettes[i].background.r + palettes[i].background.g + palettes[i].background.b)
            << palettes[i].name;
    }
    ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace orvane

namespace {

// WCAG's contrast ratio of two opaque colours.
double relative_luminance(orvane::Rgba c) {
    auto lin = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(orvane::Rgba a, orvane::Rgba b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A colour faded by f (premultiplied, as the painter draws it) over an
// opaque background: what the eye sees.
orvane::Rgba over(orvane::Rgba c, float f, orvane::Rgba bg) {
    const orvane::Rgba s = orvane::scaled(c, f);
    auto mix = [&](std::uint8_t a, std::uint8_t b) {
        return std::uint8_t(std::lround(a + b * (1.0 - s.a / 255.0)));
    };
    return {mix(s.r, bg.r), mix(s.g, bg.g), mix(s.b, bg.b), 255};
}

}  // namespace

// Text stands out at 4.5:1 and badges at 3:1 from the panel and the surface
// (the selected row, windows, the toast) in every palette.
TEST(Palettes, TextAndBadgesKeepTheirContrastOnEveryPalette) {
    using orvane::Palette;
    using orvane::Rgba;
    struct Use {
        const char* what;
        Rgba (*color)(const Palette&);
        float fade;
        double at_least;
        bool on_surface = true;  // also drawn on the surface (windows, the selected row), not the panel alone
    } uses[] = {
        {"text", [](const Palette& p) { return p.foreground; }, 1, 4.5},
        {"muted text", [](const Palette& p) { return p.muted; }, 1, 4.5},
        {"accent text", [](const Palette& p) { return p.accent; }, 1, 4.5},
        {"success text", [](const Palette& p) { return p.success; }, 1, 4.5},
        {"danger text", [](const Palette& p) { return p.danger; }, 1, 4.5},
        {"warning text", [](const Palette& p) { return p.warning; }, 1, 4.5},
        {"Claude name", [](const Palette&) { return orvane::kClaudeOrange; }, 1, 4.5},
        {"Claude name, tab not selected", [](const Palette&) { return orvane::kClaudeOrange; },
         orvane::kClaudeNameFade, 4.5, false},
        {"Ready", [](const Palette&) { return orvane::kClaudeOrange; }, orvane::kClaudeReadyFade, 4.5, false},
        {"idle mark", [](const Palette&) { return orvane::kClaudeOrange; }, orvane::kClaudeIdleMarkFade, 3},
        {"unsent marker", [](const Palette&) { return orvane::kUnsentAmber; }, 1, 3},
        {"unseen dot", [](const Palette& p) { return p.muted; }, 1, 3},
        {"bell badge", [](const Palette& p) { return p.warning; }, 1, 3},
    };
    for (const Palette& p : orvane::palettes)
        for (const Use& u : uses)
            for (Rgba bg : {p.panel, p.surface}) {
                if (bg == p.surface && !u.on_surface) continue;
                const double r = contrast(over(u.color(p), u.fade, bg), bg);
                EXPECT_GE(r, u.at_least) << p.name << ": " << u.what << " is " << r << ":1";
            }
}
