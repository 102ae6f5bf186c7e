// Keys go to the window that has the keyboard: with the diff window
// focused, neither Escape nor a letter reaches the tab's shell.
#include <gtest/gtest.h>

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
