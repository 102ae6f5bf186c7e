// The grid's geometry: cell size, grid size from the space available, the
// wheel's line count and the pointer's grid point.
#pragma once
#include <cstdint>

namespace orvane::view {

inline constexpr float kMargin = 8.0f;  // between the grid and every edge of the view

// A cell dimension raised to at least 1 (not a number counts as below 1).
float at_least_one(float v);

struct GridSize {
    std::uint64_t cols = 0, rows = 0;
    bool operator==(const GridSize&) const = default;
};

// cols = floor((width − 16) / cw), at least 2; rows = floor((height − 16) / ch), at least 1.
GridSize grid_size(float width, float height, float cw, float ch);

// Whole wheel lines of this frame: v = d / ch + carry, truncated towards
// zero (clamped to 32 bits, not a number gives 0); the rest stays in carry.
std::int32_t wheel_lines(float d, float ch, float& carry);

struct GridPoint {
    std::uint64_t column = 0;
    std::int64_t line = 0;  // grid line: screen row − display offset
    bool right_half = false;
};

// The cell under a pointer at (px, py) for a grid whose top-left cell
// corner is (ox, oy).
GridPoint grid_point(float px, float py, float ox, float oy, float cw, float ch, GridSize grid,
                     std::uint64_t display_offset);

// The same point on a double-width or double-height line, whose cells are
// twice as wide and half as many: its column and side are measured again.
GridPoint on_double_width_line(GridPoint p, float px, float ox, float cw, GridSize grid);

}  // namespace orvane::view
