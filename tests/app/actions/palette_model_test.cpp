#include "app/rules/palette_model.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"

using namespace orvane;
namespace k = orvane::platform::keys;

TEST(PaletteItems, CommandRowsThenGoToTabRowsInOrder) {
    const std::vector<std::string> tabs = {"api", "api", "api"};
    const auto all = build_palette_items("", command_table(), tabs);
    ASSERT_EQ(all.size(), kCommandTableRows + 3);
    EXPECT_EQ(all[0].label, "Settings: color palette, title, opacity\u2026");
    EXPECT_EQ(all[0].hint, "Ctrl+,");
    for (std::size_t i = 0; i < 3; ++i) {
        const PaletteItem& row = all[kCommandTableRows + i];
        EXPECT_EQ(row.action, Action::GoToTab);
        EXPECT_EQ(row.argument, i);
        EXPECT_EQ(row.label, "Go to tab: api");
        EXPECT_EQ(row.hint, "");
    }
    // "go" keeps the matching commands first, then every tab.
    const auto go = build_palette_items("go", command_table(), tabs);
    ASSERT_GE(go.size(), 3u);
    for (std::size_t i = 0; i < go.size() - 3; ++i) EXPECT_NE(go[i].action, Action::GoToTab);
    EXPECT_EQ(go[go.size() - 1].argument, 2u);
    // A query of spaces lists everything.
    EXPECT_EQ(build_palette_items("   ", command_table(), tabs).size(), all.size());
    const auto zoom = build_palette_items("zi", command_table(), {});
    ASSERT_EQ(zoom.size(), 1u);
    EXPECT_EQ(zoom[0].action, Action::ZoomIn);
    EXPECT_TRUE(build_palette_items("zz", command_table(), {}).empty());
}

TEST(PaletteKeys, ArrowsStayInsideTheListAndEnterChoosesAnExistingRow) {
    platform::InputEvents in;
    std::size_t sel = 2;
    for (int i = 0; i < 3; ++i) in.push_key(k::Down, 0, platform::KeyAction::Press, 0);
    take_palette_keys(in, sel, 3);  // presses of one key in a frame count once
    EXPECT_EQ(sel, 2u);
    platform::InputEvents up;
    up.push_key(k::Up, 0, platform::KeyAction::Press, platform::mods::Shift);
    sel = 0;
    take_palette_keys(up, sel, 3);
    EXPECT_EQ(sel, 0u);
    EXPECT_TRUE(up.events[0].taken);
    // An empty list keeps 0 and Enter chooses nothing.
    platform::InputEvents enter;
    enter.push_key(k::Enter, 0, platform::KeyAction::Press, 0);
    sel = 0;
    EXPECT_FALSE(take_palette_keys(enter, sel, 0).chosen);
    EXPECT_EQ(sel, 0u);
    // Ctrl held: the palette leaves the key alone.
    platform::InputEvents ctrl_down;
    ctrl_down.push_key(k::Down, 0, platform::KeyAction::Press, platform::mods::Control);
    sel = 0;
    take_palette_keys(ctrl_down, sel, 3);
    EXPECT_EQ(sel, 0u);
    EXPECT_FALSE(ctrl_down.events[0].taken);
    EXPECT_EQ(clamp_palette_selection(9, 4), 3u);
    EXPECT_EQ(clamp_palette_selection(9, 0), 0u);
}

using PaletteFrames = orvane::test::AppFixture;

TEST_F(PaletteFrames, EnterRunsTheHighlightedRowAndClosesThePalette) {
    Frame f = frame_at(t0);
    app->run_action(f, Action::TogglePalette);
    ASSERT_TRUE(app->palette);
    run(press(k::Down));
    EXPECT_EQ(app->palette->selected, 1u);
    run(press(k::Up));
    EXPECT_EQ(app->palette->selected, 0u);
    run(press(k::Enter));  // row 0: Settings
    EXPECT_FALSE(app->palette);
    EXPECT_TRUE(app->settings_open);
}

TEST_F(PaletteFrames, AQueryWithFewerRowsMovesTheHighlightToTheLastAndEscapeCloses) {
    app->palette = PaletteState{"zoom", 7};
    run();
    ASSERT_TRUE(app->palette);
    EXPECT_EQ(app->palette->selected, 2u);  // zoom in, zoom out, reset zoom
    run(press(k::Escape));
    EXPECT_FALSE(app->palette);
    EXPECT_FALSE(app->settings_open);
}

TEST_F(PaletteFrames, ChoosingARowRunsItsActionOnce) {
    app->palette = PaletteState{"toggle ports", 0};
    const bool panel = app->config.show_right_panel;
    run(press(k::Enter));
    EXPECT_EQ(app->config.show_right_panel, !panel);
    EXPECT_FALSE(app->palette);
}

TEST_F(PaletteFrames, EnterTypedWithTheQueryInOneFrameActsOnTheNewList) {
    app->palette = PaletteState{"", 0};
    run();  // the query field asks for the keyboard focus, and has it from the next frame
    run();
    const bool panel = app->config.show_right_panel;
    ImGui::GetIO().AddInputCharactersUTF8("toggle ports");
    run(press(k::Enter));
    EXPECT_FALSE(app->settings_open);  // the first row of the unfiltered list
    EXPECT_EQ(app->config.show_right_panel, !panel);
    EXPECT_FALSE(app->palette);
}
