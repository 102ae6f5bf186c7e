// The window icon, drawn by code.
#pragma once
#include <cstdint>
#include <vector>

namespace orvane {

inline constexpr int kIconSize = 64;

// 64 by 64 pixels, 8-bit RGBA with straight alpha, rows top to bottom: a
// cyan prompt chevron and a magenta underscore cursor on a dark square with
// soft corners and a cyan-to-violet border, transparent outside it.
std::vector<std::uint8_t> make_window_icon();

}  // namespace orvane
