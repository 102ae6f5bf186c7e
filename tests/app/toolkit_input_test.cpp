// The toolkit's widgets get each key's changes one per frame, in order, with
// the characters typed between them.
#include "app/host/toolkit_input.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;
namespace k = orvane::platform::keys;
namespace m = orvane::platform::mods;
using platform::KeyAction;
using Item = ToolkitInput::Item;

namespace {

// A key-change item: the leading false marks it as not a character, then come the key and whether
// it went down, and the character slot stays 0.
Item down(int key) { return {false, key, true, 0}; }
Item up(int key) { return {false, key, false, 0}; }
// A typed character has no key of its own, so its key is Unknown; the leading true is what sets it
// apart from key changes.
Item ch(char32_t c) { return {true, k::Unknown, false, c}; }

// The shares of the frames that follow, until nothing is carried.
std::vector<std::vector<Item>> frames_of(ToolkitInputFeed& feed) {
    std::vector<std::vector<Item>> out;
    // The first frame is always taken, even when nothing is carried after it; the 100-frame cap
    // ends the loop if the feed never stops carrying, so the comparison fails instead of the test
    // hanging.
    for (int i = 0; i < 100 && (i == 0 || feed.carrying()); ++i) out.push_back(feed.take().items);
    return out;
}

// A key typed as the window system reports it: press, its character, release.
void typed(platform::InputEvents& in, int key, char32_t c, int mods = 0) {
    in.push_key(key, 0, KeyAction::Press, mods);
    // Editing keys such as BackSpace are passed 0 and report no character, so only their press and
    // release are pushed.
    if (c) in.push_text(c, mods);
    in.push_key(key, 0, KeyAction::Release, mods);
}

}  // namespace

TEST(ToolkitInputFeed, EachKeyChangesOncePerFrameAndTheRestWaitsInOrder) {
    using Frames = std::vector<std::vector<Item>>;
    struct Case {
        const char* name;
        std::function<void(platform::InputEvents&)> fill;
        Frames want;
    };
    // In the last case the Repeat, the Control-only c and the Alt-only x all vanish, and with no
    // key changing, the '@' and the emoji share a single frame.
    const Case cases[] = {
        {"four quick BackSpaces: each press and release in a frame of its own",
         [](auto& in) { for (int i = 0; i < 4; ++i) typed(in, k::Backspace, 0); },
         {{down(k::Backspace)}, {up(k::Backspace)}, {down(k::Backspace)}, {up(k::Backspace)},
          {down(k::Backspace)}, {up(k::Backspace)}, {down(k::Backspace)}, {up(k::Backspace)}}},
        {"typed letters keep their characters beside their keys",
         [](auto& in) { typed(in, k::letter('a'), U'a'); typed(in, k::letter('b'), U'b'); },
         {{down(k::letter('a')), ch(U'a')}, {up(k::letter('a')), down(k::letter('b')), ch(U'b')}, {up(k::letter('b'))}}},
        {"a letter after a BackSpace waits until the BackSpace is handed",
         [](auto& in) { typed(in, k::Backspace, 0); typed(in, k::letter('x'), U'x'); },
         {{down(k::Backspace)}, {up(k::Backspace), down(k::letter('x')), ch(U'x')}, {up(k::letter('x'))}}},
        {"a character while an editing key is down goes in the next frame",
         [](auto& in) { in.push_key(k::Left, 0, KeyAction::Press, 0); in.push_text(U'y', 0); },
         {{down(k::Left)}, {ch(U'y')}}},
        {"different keys change together",
         [](auto& in) {
             in.push_key(k::LeftShift, 0, KeyAction::Press, m::Shift);
             typed(in, k::letter('q'), U'Q', m::Shift);
             in.push_key(k::LeftShift, 0, KeyAction::Release, 0);
         },
         {{down(k::LeftShift), down(k::letter('q')), ch(U'Q')}, {up(k::letter('q')), up(k::LeftShift)}}},
        {"repeats are the toolkit's own; Ctrl or Alt alone types nothing, both (AltGr) do",
         [](auto& in) {
             in.push_key(k::Right, 0, KeyAction::Repeat, 0);
             in.push_text(U'c', m::Control);
             in.push_text(U'x', m::Alt);
             in.push_text(U'@', m::Control | m::Alt);
             in.push_text(U'\U0001F600', 0);
         },
         {{ch(U'@'), ch(U'\U0001F600')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh feed and event list per case, so nothing carried by one case reaches the next.
        ToolkitInputFeed feed;
        platform::InputEvents in;
        c.fill(in);
        feed.add(in);
        EXPECT_EQ(frames_of(feed), c.want);
    }
}

TEST(ToolkitInputFeed, CarriedEventsGoBeforeTheNextFramesAndTakenOnesAreDropped) {
    ToolkitInputFeed feed;
    platform::InputEvents first;
    typed(first, k::Backspace, 0);
    typed(first, k::Backspace, 0);
    feed.add(first);
    EXPECT_EQ(feed.take().items, std::vector<Item>{down(k::Backspace)});
    // No event in first is marked taken, so the release not yet handed out and the second
    // BackSpace stay carried.
    feed.note_taken(first);  // nothing took them: the field is focused
    EXPECT_TRUE(feed.carrying());
    platform::InputEvents second;
    typed(second, k::letter('z'), U'z');
    feed.add(second);
    // Carried items come out first: the first batch's remaining release, press and release, and
    // only then the second batch's keys, the z press sharing a frame with the last BackSpace
    // release.
    EXPECT_EQ(feed.take().items, std::vector<Item>{up(k::Backspace)});
    EXPECT_EQ(feed.take().items, (std::vector<Item>{down(k::Backspace)}));
    EXPECT_EQ(feed.take().items, (std::vector<Item>{up(k::Backspace), down(k::letter('z')), ch(U'z')}));
    EXPECT_EQ(feed.take().items, std::vector<Item>{up(k::letter('z'))});
    EXPECT_FALSE(feed.carrying());

    // The terminal took a frame's keys: what the widgets have not been
    // handed yet is dropped rather than typed into them later.
    platform::InputEvents third;
    for (int i = 0; i < 3; ++i) typed(third, k::Backspace, 0);
    feed.add(third);
    EXPECT_EQ(feed.take().items, std::vector<Item>{down(k::Backspace)});
    // Marking every event of the batch as taken makes note_taken drop the two BackSpaces not yet
    // handed out.
    for (auto& e : third.events) e.taken = true;
    feed.note_taken(third);
    EXPECT_FALSE(feed.carrying());
}
