/*
 * Turns pixel geometry into grid terms: cell counts for the space left inside the margins, wheel
 * deltas into whole lines, and pointer positions into cell coordinates. The functions share no
 * state. wheel_lines keeps its fraction in the caller's carry, so the same carry must be passed on
 * every frame.
 */
#include "terminal/view/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::view {

float at_least_one(float v) { return (v >= 1.0f) ? v : 1.0f; }

namespace {
// Computed in double. NaN or a negative count fails n > 0 and gives 0; a count near the top of
// uint64 saturates instead of overflowing the cast. Example: length 800 with a 9-pixel cell gives
// floor(784 / 9) = 87.
std::uint64_t cells_in(float length, float cell) {
    const double n = std::floor((static_cast<double>(length) - 2 * kMargin) / cell);
    if (!(n > 0)) return 0;
    if (n >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(n);
}
}  // namespace

GridSize grid_size(float width, float height, float cw, float ch) {
    return {std::max<std::uint64_t>(cells_in(width, cw), 2), std::max<std::uint64_t>(cells_in(height, ch), 1)};
}

std::int32_t wheel_lines(float d, float ch, float& carry) {
    if (d == 0) return 0;
    const float v = d / ch + carry;
    std::int32_t lines;
    // NaN is tested first because every comparison with it is false, and casting it is undefined.
    if (std::isnan(v)) lines = 0;
    else if (v >= 2147483647.0f) lines = std::numeric_limits<std::int32_t>::max();
    else if (v <= -2147483648.0f) lines = std::numeric_limits<std::int32_t>::min();
    else lines = static_cast<std::int32_t>(v);  // truncation towards zero
    // Example: d = 30, ch = 16 and carry 0 give v = 1.875, 1 line and carry 0.875. A next d of 10
    // gives 1.5, 1 line and carry 0.5.
    carry = v - static_cast<float>(lines);
    // A carry that is not a number would swallow every later wheel step.
    if (!std::isfinite(carry)) carry = 0;
    return lines;
}

namespace {
// Column and side of x (in cells from the grid's left edge) among cols cells.
void place_column(GridPoint& p, float x, std::uint64_t cols) {
    // A pointer in the right margin lands on the last column; zero columns give column 0.
    p.column = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::floor(x)), cols ? cols - 1 : 0);
    p.right_half = x - std::trunc(x) >= 0.5f;
}
}  // namespace

GridPoint grid_point(float px, float py, float ox, float oy, float cw, float ch, GridSize grid,
                     std::uint64_t display_offset) {
    const float y = std::max((py - oy) / ch, 0.0f);
    GridPoint p;
    place_column(p, std::max((px - ox) / cw, 0.0f), grid.cols);
    const std::uint64_t row = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::floor(y)), grid.rows ? grid.rows - 1 : 0);
    // Example: screen row 5 with display offset 10 is line −5, in the history.
    p.line = static_cast<std::int64_t>(row) - static_cast<std::int64_t>(display_offset);
    return p;
}

GridPoint on_double_width_line(GridPoint p, float px, float ox, float cw, GridSize grid) {
    // Cells are measured twice as wide, and there are at least 1. Example: px − ox = 50 with cw =
    // 10 gives 2.5, so column 2, right half.
    place_column(p, std::max((px - ox) / (2 * cw), 0.0f), std::max<std::uint64_t>(grid.cols / 2, 1));
    return p;
}

}  // namespace orvane::view
