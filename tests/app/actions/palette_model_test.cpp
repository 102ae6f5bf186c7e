#include "app/rules/palette_model.h"

#include <gtest/gtest.h>

#include "app/host/toolkit_input.h"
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

TEST(PaletteKeys, ArrowsStayInsideTheListAndOnlyEscapeIsTakenFromTheFrame) {
    std::size_t sel = 2;
    move_palette_selection({.down = true}, sel, 3);  // the last row stays the last
    EXPECT_EQ(sel, 2u);
    sel = 0;
    move_palette_selection({.up = true}, sel, 3);
    EXPECT_EQ(sel, 0u);
    move_palette_selection({.down = true}, sel, 0);  // an empty list keeps 0
    EXPECT_EQ(sel, 0u);
    EXPECT_EQ(clamp_palette_selection(9, 4), 3u);
    EXPECT_EQ(clamp_palette_selection(9, 0), 0u);

    platform::InputEvents in;
    in.push_key(k::Escape, 0, platform::KeyAction::Press, platform::mods::Control);
    EXPECT_FALSE(take_palette_escape(in));  // Ctrl held: left alone
    EXPECT_FALSE(in.events[0].taken);
    in.push_key(k::Escape, 0, platform::KeyAction::Press, platform::mods::Shift);
    in.push_key(k::Enter, 0, platform::KeyAction::Press, 0);
    EXPECT_TRUE(take_palette_escape(in));
    EXPECT_TRUE(in.events[1].taken);
    // Enter stays in the frame: the query field's share of the input hands
    // it on after the characters typed before it.
    EXPECT_FALSE(in.events[2].taken);
}

namespace {

// Frames run as the window host runs them: the widgets get the input
// through the toolkit's feed, which hands each key one change per frame
// and carries the rest.
class PaletteFrames : public orvane::test::AppFixture {
protected:
    ToolkitInputFeed feed;

    void frame_with(platform::InputEvents input) {
        feed.add(input);
        hand_to_toolkit(ImGui::GetIO(), feed.take());
        const Frame f = run(std::move(input));
        feed.note_taken(f.input);
    }
    // One frame with `input`, then empty frames until nothing is carried.
    void deliver(platform::InputEvents input) {
        frame_with(std::move(input));
        for (int i = 0; i < 200 && feed.carrying(); ++i) frame_with({});
        ASSERT_FALSE(feed.carrying());
    }
    void open_palette() {
        app->palette = PaletteState{"", 0};
        run();  // the query field asks for the keyboard focus, and has it from the next frame
        run();
    }
    static platform::InputEvents keys(std::initializer_list<int> ks) {
        platform::InputEvents in;
        for (int key : ks) {
            in.push_key(key, 0, platform::KeyAction::Press, 0);
            in.push_key(key, 0, platform::KeyAction::Release, 0);
        }
        return in;
    }
    // Text as a keyboard types it, every key pressed and released in turn.
    static void type(platform::InputEvents& in, std::string_view text) {
        for (char c : text) {
            const int key = c == ' ' ? k::Space : k::letter(c);
            in.push_key(key, 0, platform::KeyAction::Press, 0);
            in.push_text(char32_t(c), 0);
            in.push_key(key, 0, platform::KeyAction::Release, 0);
        }
    }
};

}  // namespace

TEST_F(PaletteFrames, EnterRunsTheHighlightedRowAndClosesThePalette) {
    open_palette();
    deliver(keys({k::Down}));
    EXPECT_EQ(app->palette->selected, 1u);
    deliver(keys({k::Up}));
    EXPECT_EQ(app->palette->selected, 0u);
    deliver(keys({k::Enter}));  // row 0: Settings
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

// A query typed faster than frames, with Enter (or an arrow and Enter)
// right behind it in the same frame's input: the command run is the one
// the whole query picks, never one of a query cut short. Keys repeated in
// the query ("oo", "gg") reach the field over several frames.
TEST_F(PaletteFrames, AQueryAndItsEnterInOneFrameRunTheCommandOfTheWholeQuery) {
    struct Case {
        const char* query;
        std::vector<int> after;  // keys after the query, Enter last
        Action want;
    } cases[] = {
        {"zoom out", {k::Enter}, Action::ZoomOut},  // "z" alone picks Zoom in
        {"toggle ports", {k::Enter}, Action::TogglePanel},
        {"zoom", {k::Down, k::Enter}, Action::ZoomOut},  // the second row of "zoom", not of "z"
        {"toggle ports", {k::KpEnter}, Action::TogglePanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        app->config.font_size = 14;
        const bool panel = app->config.show_right_panel;
        open_palette();
        platform::InputEvents in;
        type(in, c.query);
        for (int key : c.after) {
            in.push_key(key, 0, platform::KeyAction::Press, 0);
            in.push_key(key, 0, platform::KeyAction::Release, 0);
        }
        deliver(std::move(in));
        EXPECT_FALSE(app->palette);
        EXPECT_FALSE(app->settings_open);
        switch (c.want) {
        case Action::ZoomOut: EXPECT_EQ(app->config.font_size, 13); break;
        case Action::TogglePanel:
            EXPECT_EQ(app->config.show_right_panel, !panel);
            EXPECT_EQ(app->config.font_size, 14);
            break;
        default: break;
        }
        app->settings_open = false;
        app->palette.reset();
    }
}

TEST_F(PaletteFrames, ChoosingARowRunsItsActionOnce) {
    app->palette = PaletteState{"toggle ports", 0};
    const bool panel = app->config.show_right_panel;
    run();
    deliver(keys({k::Enter}));
    EXPECT_EQ(app->config.show_right_panel, !panel);
    EXPECT_FALSE(app->palette);
}
