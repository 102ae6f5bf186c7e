#include "platform/input_events.h"

#include <gtest/gtest.h>

using namespace orvane::platform;

TEST(InputEvents, QuickPressAndReleaseBetweenFramesIsStillAPress) {
    InputEvents in;
    in.push_key(keys::letter('t'), 20, KeyAction::Press, mods::Control | mods::Shift | mods::NumLock);
    in.push_key(keys::letter('t'), 20, KeyAction::Release, mods::Control | mods::Shift);
    // Lock keys do not change the chord; other modifiers must match exactly.
    EXPECT_FALSE(in.find_key_down(keys::letter('t'), mods::Control));
    EXPECT_TRUE(in.find_key_down(keys::letter('t'), mods::Control | mods::Shift));
    EXPECT_TRUE(in.take_key_down(keys::letter('t'), mods::Control | mods::Shift));
    // Once taken it is nobody else's, but it still happened this frame.
    EXPECT_FALSE(in.take_key_down(keys::letter('t'), mods::Control | mods::Shift));
    EXPECT_TRUE(in.any_key_down(keys::letter('t')));
    EXPECT_FALSE(in.any_key_down(keys::Escape));
}

TEST(InputEvents, KeepsArrivalOrderAcrossKinds) {
    InputEvents in;
    in.push_text(U'a', 0);
    in.push_key(keys::Enter, 36, KeyAction::Press, 0);
    in.push_key(keys::Enter, 36, KeyAction::Repeat, 0);
    in.push_drop({"/tmp/a b", "/tmp/c"}, 10, 20);
    in.push_focus(false);
    ASSERT_EQ(in.events.size(), 5u);
    EXPECT_EQ(in.events[0].kind, InputKind::Text);
    EXPECT_EQ(in.events[1].kind, InputKind::Key);
    EXPECT_EQ(in.events[3].paths, (std::vector<std::string>{"/tmp/a b", "/tmp/c"}));
    EXPECT_FALSE(in.events[4].focused);
    // A repeat counts as the key going down: two takes succeed.
    EXPECT_TRUE(in.take_key_down(keys::Enter, 0));
    EXPECT_TRUE(in.take_key_down(keys::Enter, 0));
    EXPECT_FALSE(in.take_key_down(keys::Enter, 0));
}
