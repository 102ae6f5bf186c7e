// The window icon as a Windows icon file (.ico), for the executable's own
// icon: the build writes it from the same pixels the window shows.
#pragma once
#include <cstdint>
#include <vector>

namespace orvane {

// The sizes the file holds: the image itself and two reduced by averaging
// (Explorer's small and list icons).
inline constexpr int kIconFileSizes[] = {64, 32, 16};

// An icon directory with one 32-bit image (with alpha) per size above, each
// a bottom-up BGRA bitmap followed by its empty 1-bit mask. `rgba` is a
// square image of `size` pixels as make_window_icon() gives it.
std::vector<std::uint8_t> icon_file_bytes(const std::vector<std::uint8_t>& rgba, int size);

// One image of the file as its directory entry points at it: the bitmap
// header, the pixels and the mask for a square of `size` reduced from `rgba`.
std::vector<std::uint8_t> icon_image_bytes(const std::vector<std::uint8_t>& rgba, int from, int size);

}  // namespace orvane
