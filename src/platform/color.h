// Colours as the program keeps them: four 8-bit channels with premultiplied
// alpha. The renderer blends straight alpha, so a colour is converted once,
// when it is drawn, with `to_draw_color`.
#pragma once
#include <cstdint>

namespace orvane {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;  // premultiplied
    friend bool operator==(const Color32&, const Color32&) = default;
};

// An opaque colour from 0xRRGGBB.
constexpr Color32 rgb_hex(std::uint32_t v) {
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 255};
}

// The straight-alpha colour packed the way the toolkit's 32-bit colours are
// (alpha in the top byte, red in the low byte). A fully transparent colour
// stays transparent black.
constexpr std::uint32_t to_draw_color(Color32 c) {
    if (c.a == 0) return 0;
    auto un = [a = std::uint32_t(c.a)](std::uint8_t v) {
        std::uint32_t s = (std::uint32_t(v) * 255 + a / 2) / a;
        return s > 255 ? 255u : s;
    };
    return (std::uint32_t(c.a) << 24) | (un(c.b) << 16) | (un(c.g) << 8) | un(c.r);
}

}  // namespace orvane
