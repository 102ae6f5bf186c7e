// When the host draws again without waiting for input: after input, until
// a frame draws the same picture as the one before it. The toolkit acts on a
// press and its release a frame apart and shows what a click opened or
// closed a frame after that, so one input can take several frames to show
// in full.
#pragma once
#include <cstdint>

struct ImDrawData;

namespace orvane {

// A digest of everything a frame drew: its vertices, indices, textures and
// clip rectangles.
std::uint64_t picture_digest(const ImDrawData* data);

class FrameSettle {
public:
    // At most this many settling frames follow one input, so that a
    // picture that keeps changing by itself cannot keep the loop spinning.
    static constexpr int kMaxFrames = 12;

    // After each drawn frame: whether a settling frame must follow. A frame
    // drawn for input is always followed by one; a settling frame by
    // another while the picture still changed.
    bool another(std::uint64_t picture, bool input, bool settling);

private:
    std::uint64_t last_ = 0;
    bool have_last_ = false;
    int in_a_row_ = 0;
};

}  // namespace orvane
