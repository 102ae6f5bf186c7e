// When the host draws again by itself: until a frame drawn for input shows
// the same picture as the one before it, and never while idle.
#include "app/host/frame_settle.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/headless_gui.h"

using namespace orvane;

TEST(FrameSettle, AfterInputDrawsUntilThePictureStopsChangingAndNeverWhileIdle) {
    FrameSettle s;
    // A repaint or a worker's wake-up: no settling frame.
    EXPECT_FALSE(s.another(1, false, false));
    EXPECT_FALSE(s.another(2, false, false));
    // Input gets one settling frame, which ends it when nothing changed.
    EXPECT_TRUE(s.another(2, true, false));
    EXPECT_FALSE(s.another(2, false, true));
    // A press and its release a frame apart, then the menu the click
    // closed: settling goes on while the picture changes, and one frame
    // more to see it stay.
    EXPECT_TRUE(s.another(3, true, false));
    EXPECT_TRUE(s.another(4, false, true));
    EXPECT_TRUE(s.another(5, false, true));
    EXPECT_FALSE(s.another(5, false, true));
    // A picture that changes by itself does not keep the loop spinning;
    // the next input starts over.
    int follow_ups = s.another(100, true, false) ? 1 : 0;
    for (std::uint64_t p = 101; p < 200 && s.another(p, false, true); ++p) ++follow_ups;
    EXPECT_EQ(follow_ups, FrameSettle::kMaxFrames);
    EXPECT_TRUE(s.another(300, true, false));
}

TEST(PictureDigest, FollowsWhatTheFrameDrew) {
    test::HeadlessGui gui;
    auto digest_of = [&](float x, const char* label) {
        gui.frame([&] {
            ImGui::SetCursorPos(ImVec2(x, 20));
            ImGui::Button(label);
        });
        return picture_digest(ImGui::GetDrawData());
    };
    const std::uint64_t a = digest_of(10, "menu");
    EXPECT_EQ(digest_of(10, "menu"), a);
    EXPECT_NE(digest_of(11, "menu"), a);
    EXPECT_NE(digest_of(10, "menv"), a);
    EXPECT_EQ(picture_digest(nullptr), 0u);
}
