/*
 * Checks helpers of the interface widgets against worked values: left elision that counts UTF-8
 * characters, the icon geometry as a function of position, size and time, whether a window waits
 * for its size in the current frame, and painted text width against the interface font. The window
 * and text tests run frames through a headless GUI. The text test first skips itself when system
 * faces are missing, then loads fonts before measuring.
 */
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/headless_gui.h"
#include "support/system_faces.h"
#include "terminal/fonts/setup_fonts.h"

using orvane::ui::claude_icon_geometry;
using orvane::ui::elide_left;

TEST(ElideLeft, KeepsTheEndAndCountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t n;
        std::string want;
    };
    const std::string path28 = "C:\\Users\\me\\projects\\api-srv";  // 28 characters
    ASSERT_EQ(path28.size(), 28u);
    // A text that fits comes back unchanged. Otherwise the result is one ellipsis plus the last
    // n-1 characters, so the 28-character path at n=27 keeps its last 26. At n of 0 or 1, only the
    // ellipsis remains.
    const Case cases[] = {
        {path28, 28, path28},
        {path28, 27, "\u2026" + path28.substr(path28.size() - 26)},
        {"abcdef", 1, "\u2026"},
        {"abcdef", 0, "\u2026"},
        {"ab", 1, "\u2026"},
        {"a", 1, "a"},
        {"", 0, ""},
        // Two-, three- and four-byte characters count as one each and are never cut apart.
        {"\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9"},
        {"x/\u00e9\u20ac\U0001f514", 3, "\u2026\u20ac\U0001f514"},
        {"\U0001f514\U0001f514\U0001f514\U0001f514", 3, "\u2026\U0001f514\U0001f514"},
    };
    for (const Case& c : cases) EXPECT_EQ(elide_left(c.text, c.n), c.want) << c.text << " n=" << c.n;
}

// At a limit one short of the length, the first character gives way to the ellipsis. In the second
// case that drops the lone x and keeps 39 of the 40 b's.
TEST(ElideLeft, FolderTextsOfTheRowsAndNotices) {
    const std::string f29(29, 'a');
    EXPECT_EQ(elide_left(f29, 28), "\u2026" + std::string(27, 'a'));
    const std::string f41 = std::string(1, 'x') + std::string(40, 'b');
    EXPECT_EQ(elide_left(f41, 40), "\u2026" + std::string(39, 'b'));
}

TEST(ClaudeIcon, AtTimeZeroTheLegsHangAlongTheirFanLines) {
    const float x = 100, y = 50, s = 7.5f;
    // At time zero there is no bob, so the body sits 0.3s above y. The radius is s/2 (3.75) and
    // the leg width 0.14s (1.05).
    const auto g = claude_icon_geometry(x, y, s, 0);
    EXPECT_FLOAT_EQ(g.body.y, y - 0.3f * s);
    EXPECT_FLOAT_EQ(g.body.x, x);
    EXPECT_FLOAT_EQ(g.body_radius, 3.75f);
    EXPECT_NEAR(g.leg_width, 1.05f, 1e-6);
    for (int i = 0; i < 5; ++i) {
        // u spreads the five legs over -1, -0.5, 0, 0.5 and 1. gk runs 0, 0.2 … 1 down each leg,
        // so every leg's first point has no sway and starts 0.3s below the body centre.
        const float u = float(i) / 2 - 1;
        for (int k = 0; k < 6; ++k) {
            const float gk = float(k) / 5;
            const float sway = 0.18f * s * gk * std::sin(1.3f * i - 0.8f * k);
            EXPECT_NEAR(g.legs[i][k].x, x + 0.4f * s * u + 0.35f * s * u * gk + sway, 1e-4) << i << "," << k;
            EXPECT_NEAR(g.legs[i][k].y, g.body.y + 0.3f * s + 0.75f * s * gk, 1e-4);
        }
    }
    EXPECT_NEAR(g.eyes[0].x, x - 0.175f * s, 1e-5);
    EXPECT_NEAR(g.eyes[1].x, x + 0.175f * s, 1e-5);
    EXPECT_NEAR(g.eye_radius, 0.09f * s, 1e-6);
}

TEST(ClaudeIcon, BobsWithTimeAndScalesWithSize) {
    // At size 8.5 the radius is 4.25 and the leg width 1.19. At t = 0.4 the body moves by
    // 0.06s·sin(1.6).
    const auto g = claude_icon_geometry(0, 0, 8.5f, 0.4f);
    EXPECT_FLOAT_EQ(g.body_radius, 4.25f);
    EXPECT_NEAR(g.leg_width, 1.19f, 1e-6);
    EXPECT_NEAR(g.body.y, -0.3f * 8.5f + 0.06f * 8.5f * std::sin(1.6f), 1e-5);
    // The same time gives the same figure: nothing is kept between calls.
    const auto again = claude_icon_geometry(0, 0, 8.5f, 0.4f);
    EXPECT_EQ(g.legs[3][5].x, again.legs[3][5].x);
}

TEST(WindowWaitsForItsSize, OnlyInTheFrameAWindowOpens) {
    orvane::test::HeadlessGui gui;
    bool open_menu = false;
    auto draw = [&] {
        if (open_menu) ImGui::OpenPopup("menu");
        if (ImGui::BeginPopup("menu")) {
            ImGui::Button("Copy path");
            ImGui::EndPopup();
        }
        ImGui::BeginChild("empty", ImVec2(0, 0.0f));  // a child is never waited for
        ImGui::EndChild();
    };
    // The menu stays open in the third frame, yet the wait is reported only in the frame where it
    // first appears.
    gui.frame(draw);
    EXPECT_FALSE(orvane::ui::window_waits_for_its_size());
    open_menu = true;
    gui.frame(draw);
    EXPECT_TRUE(orvane::ui::window_waits_for_its_size());
    open_menu = false;
    gui.frame(draw);
    EXPECT_FALSE(orvane::ui::window_waits_for_its_size());
    // A zero height makes the window take its size from its content. It waits in its first frame
    // and no longer in the next.
    ImGui::SetNextWindowSize(ImVec2(340, 0));  // sized by its content, like the settings
    gui.frame([] {
        ImGui::Begin("Settings");
        ImGui::TextUnformatted("TITLE");
        ImGui::End();
    }, false);
    EXPECT_TRUE(orvane::ui::window_waits_for_its_size());
    gui.frame([] {
        ImGui::Begin("Settings");
        ImGui::End();
    }, false);
    EXPECT_FALSE(orvane::ui::window_waits_for_its_size());
}

TEST(PaintedText, SizesArePointsPerEmAsTheInterfaceTextIs) {
    ORVANE_SKIP_WITHOUT_SYSTEM_FACES();
    orvane::test::HeadlessGui gui;
    orvane::fonts::setup_fonts(ImGui::GetCurrentContext(), std::nullopt);
    // The interface's own text is 15 points per em: painted text at 15 is as
    // wide, and the tab name's 14 a little narrower.
    const char* name = "audit-ui-repo";
    gui.frame([&] {
        const float label = ImGui::CalcTextSize(name).x;
        EXPECT_NEAR(orvane::ui::text_width(15, name), label, 0.5f);
        EXPECT_NEAR(orvane::ui::text_width(14, name), label * 14 / 15, 1.0f);
    });
}
