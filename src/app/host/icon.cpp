#include "app/host/icon.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb kDark{0.06f, 0.07f, 0.12f};
constexpr Rgb kCyan{0.13f, 0.83f, 0.93f};
constexpr Rgb kViolet{0.55f, 0.36f, 0.96f};
constexpr Rgb kMagenta{0.88f, 0.25f, 0.98f};

// Signed distance to a rounded square centred at c with half side h, radius r.
float rounded_square(float x, float y, float c, float h, float r) {
    float qx = std::fabs(x - c) - (h - r), qy = std::fabs(y - c) - (h - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance from (x, y) to the segment a-b.
float segment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    float ex = px - dx * t, ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

}  // namespace

std::vector<std::uint8_t> make_window_icon() {
    std::vector<std::uint8_t> px(std::size_t(kIconSize) * kIconSize * 4);
    const float c = kIconSize / 2.0f;
    for (int row = 0; row < kIconSize; ++row) {
        for (int col = 0; col < kIconSize; ++col) {
            float x = col + 0.5f, y = row + 0.5f;
            float outer = rounded_square(x, y, c, 30.0f, 12.0f);
            float alpha = coverage(outer);
            // Border: the outer 3 px, cyan at the top left to violet at the bottom right.
            float inside_border = coverage(outer + 3.0f);
            Rgb colour = mix(mix(kCyan, kViolet, (x + y) / (2.0f * kIconSize)), kDark, inside_border);
            float chevron = std::min(segment(x, y, 19, 21, 31, 32), segment(x, y, 31, 32, 19, 43)) - 2.8f;
            colour = mix(colour, kCyan, coverage(chevron));
            // The underscore: a bar from x 35 to 49, y 40 to 45.
            float cursor = std::max(std::fabs(x - 42.0f) - 7.0f, std::fabs(y - 42.5f) - 2.5f);
            colour = mix(colour, kMagenta, coverage(cursor));
            std::uint8_t* p = &px[(std::size_t(row) * kIconSize + col) * 4];
            p[0] = std::uint8_t(std::lround(colour.r * 255));
            p[1] = std::uint8_t(std::lround(colour.g * 255));
            p[2] = std::uint8_t(std::lround(colour.b * 255));
            p[3] = std::uint8_t(std::lround(alpha * 255));
        }
    }
    return px;
}

}  // namespace orvane
