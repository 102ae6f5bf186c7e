// Keys go to the window that has the keyboard: with the diff window
// focused, neither Escape nor a letter reaches the tab's shell.
#include <gtest/gtest.h>

#include <imgui.h>

#include "support/app_fixture.h"

namespace orvane {
namespace {

class KeyRouting : public test::AppFixture {};

TEST_F(KeyRouting, KeysForTheDiffWindowDoNotReachTheTab) {
    ASSERT_EQ(app->tabs.size(), 1u);
    auto keys = [] {
        platform::InputEvents in = press(platform::keys::Escape);
        in.push_text(U'x', 0);
        return in;
    };
    auto stamp = [&] { return read_shared(app->tabs[0].shared).last_input; };

    app->diff_view = DiffView{"a.txt", make_shared_cell<std::optional<std::string>>(std::string("+a\n"))};
    run();
    run();
    const auto before = stamp();
    run(keys());
    run(keys());
    EXPECT_EQ(stamp(), before);
    EXPECT_EQ(read_shared(app->tabs[0].shared).unsent_chars, 0u);

    app->diff_view.reset();  // closed: the tab has the keyboard again
    run();
    run(keys());
    EXPECT_NE(stamp(), before);
    EXPECT_EQ(read_shared(app->tabs[0].shared).unsent_chars, 1u);
}

// A menu that is open takes every key: Escape closes it and neither Escape
// nor a letter reaches the tab (Claude Code reads Escape as "interrupt").
TEST_F(KeyRouting, AnOpenMenuTakesEveryKeyAndEscapeClosesIt) {
    ASSERT_EQ(app->tabs.size(), 1u);
    auto stamp = [&] { return read_shared(app->tabs[0].shared).last_input; };
    auto menu_open = [] { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel); };
    run();
    // The right button on the first tab row opens its menu.
    for (int button : {-1, 1, -1}) {
        gui_->pointer(80, 66, button);
        run();
    }
    ASSERT_TRUE(menu_open());
    const auto before = stamp();
    platform::InputEvents letter;
    letter.push_key(platform::keys::A + ('q' - 'a'), 0, platform::KeyAction::Press, 0);
    letter.push_text(U'q', 0);
    run(letter);
    EXPECT_TRUE(menu_open());
    platform::InputEvents escape = press(platform::keys::Escape);
    escape.push_text(U'q', 0);
    run(escape);
    run();
    EXPECT_FALSE(menu_open());
    EXPECT_EQ(stamp(), before);
    EXPECT_EQ(read_shared(app->tabs[0].shared).unsent_chars, 0u);

    // Closed: keys reach the tab again.
    run(letter);
    EXPECT_NE(stamp(), before);
}

// The window host waits a few milliseconds for a shell's echo only after
// keys that went to the shell.
TEST_F(KeyRouting, OnlyKeysTypedIntoTheTabExpectAnEcho) {
    run();
    platform::InputEvents letter;
    letter.push_key(platform::keys::A, 0, platform::KeyAction::Press, 0);
    letter.push_text(U'a', 0);
    EXPECT_TRUE(run(letter).commands.echo_expected);
    EXPECT_FALSE(run().commands.echo_expected);
    // A shortcut's key is the window's own.
    EXPECT_FALSE(run(press(platform::keys::Comma, platform::mods::Control)).commands.echo_expected);
    EXPECT_TRUE(app->settings_open);
    EXPECT_FALSE(run(letter).commands.echo_expected);  // the settings window has the keyboard
}

}  // namespace
}  // namespace orvane
