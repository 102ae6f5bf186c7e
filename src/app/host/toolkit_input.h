// The keys and characters the toolkit's widgets are handed. The toolkit
// reads once per frame whether each key is down, so a key pressed and
// released between two frames would never be seen down (four quick
// BackSpaces in a text field did nothing). The feed hands each key at most
// one change per frame, its press in one frame and its release in the next,
// and carries everything after the first change it cannot hand yet
// (characters included, so that typing keeps its order) to the next frame.
#pragma once
#include <cstddef>
#include <deque>
#include <vector>

#include "platform/input_events.h"

struct ImGuiIO;

namespace orvane {

// One frame's share for the toolkit, in arrival order.
struct ToolkitInput {
    struct Item {
        bool is_char = false;
        int key = platform::keys::Unknown;  // a key: its code and whether it went down
        bool down = false;
        char32_t codepoint = 0;  // a character
        friend bool operator==(const Item&, const Item&) = default;
    };
    std::vector<Item> items;
};

class ToolkitInputFeed {
public:
    // Queues the key presses, releases and characters of a frame's input
    // after whatever is still carried. Repeats are left out: the toolkit
    // repeats held keys itself.
    void add(const platform::InputEvents& input);
    // The next share: items in order until a key would change a second time.
    // Items whose event something else took are dropped.
    ToolkitInput take();
    // Drops, from the frame's input after its update, the events still
    // carried that something took.
    void note_taken(const platform::InputEvents& input);
    bool carrying() const { return !queue_.empty(); }

private:
    struct Queued {
        ToolkitInput::Item item;
        bool taken = false;
        std::size_t event = 0;  // index in the frame's input it came from
        bool this_frame = false;  // from the last add
    };
    std::deque<Queued> queue_;
};

// Hands the share to the toolkit: key states, the modifier flags they give,
// and characters (characters above the toolkit's 16 bits as their
// stand-ins).
void hand_to_toolkit(ImGuiIO& io, const ToolkitInput& input);

}  // namespace orvane
