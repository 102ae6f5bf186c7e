#pragma once
// Display width of a code point: Unicode 15 East Asian Wide/Fullwidth and
// emoji presentation are 2, combining and format characters 0.

#include <cstdint>

namespace orvane::term {

namespace detail {
extern const uint8_t kWidthStage1[0x110000 >> 8];
extern const uint8_t kWidthStage2[];
}  // namespace detail

// 0, 1 or 2; -1 for control characters (which are never printed).
inline int char_width(char32_t c) {
    if (c < 0x7f) return c >= 0x20 ? 1 : -1;
    if (c - 0x4e00 < 0x5200) return 2;  // CJK Unified Ideographs, the most common wide text
    if (c >= 0x110000) return 1;
    unsigned blk = detail::kWidthStage1[c >> 8];
    unsigned v = (detail::kWidthStage2[blk * 64 + ((c & 0xff) >> 2)] >> ((c & 3) * 2)) & 3;
    return v == 3 ? -1 : int(v);
}

}  // namespace orvane::term
