#pragma once
// One grid cell (16 bytes) and the read-only view of one row.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "color/terminal_colors.h"

namespace orvane::term {

// Cell attribute flags.
namespace flags {
inline constexpr uint16_t Inverse = 1 << 0;
inline constexpr uint16_t Bold = 1 << 1;
inline constexpr uint16_t Italic = 1 << 2;
inline constexpr uint16_t Underline = 1 << 3;
inline constexpr uint16_t DoubleUnderline = 1 << 4;
inline constexpr uint16_t Undercurl = 1 << 5;
inline constexpr uint16_t DottedUnderline = 1 << 6;
inline constexpr uint16_t DashedUnderline = 1 << 7;
inline constexpr uint16_t Strikeout = 1 << 8;
inline constexpr uint16_t Dim = 1 << 9;
inline constexpr uint16_t Hidden = 1 << 10;
inline constexpr uint16_t Blink = 1 << 11;  // recorded, not shown
// A double-width character; the cell to its right is its spacer.
inline constexpr uint16_t WideChar = 1 << 12;
// The right half of a wide character (character is a blank).
inline constexpr uint16_t WideCharSpacer = 1 << 13;
// Last-column blank left when a wide character wrapped to the next line.
inline constexpr uint16_t LeadingWideCharSpacer = 1 << 14;
// The cell has zero-width characters in its row's side table.
inline constexpr uint16_t HasZeroWidth = 1 << 15;

inline constexpr uint16_t AllUnderlines =
    Underline | DoubleUnderline | Undercurl | DottedUnderline | DashedUnderline;
// Flags that belong to the character written, not to the pen.
inline constexpr uint16_t Structural = WideChar | WideCharSpacer | LeadingWideCharSpacer | HasZeroWidth;
}  // namespace flags

struct Cell {
    char32_t ch = U' ';
    Color fg = NamedColor::Foreground;
    Color bg = NamedColor::Background;
    uint16_t flags = 0;
    uint16_t reserved = 0;

    bool has(uint16_t f) const { return (flags & f) != 0; }
    friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 16);

// A line's size (DECSWL, DECDWL, DECDHL): every cell of a double line is
// painted twice as wide, and a double-height line shows one half of its text.
enum class LineSize : uint8_t { Single, DoubleWidth, DoubleHeightTop, DoubleHeightBottom };

class Row;

// A row as the view reads it: a span over the stored cells, no copy and no
// allocation. Valid until the engine is next changed.
class RowView {
public:
    RowView() = default;
    explicit RowView(const Row* row) : row_(row) {}

    std::span<const Cell> cells() const;
    std::size_t size() const { return cells().size(); }
    const Cell& operator[](std::size_t col) const { return cells()[col]; }
    // The line continues on the next row (it was soft-wrapped).
    bool wrapped() const;
    LineSize line_size() const;
    // Zero-width characters attached to the cell at col (empty when none).
    std::u32string_view zero_width(std::size_t col) const;

private:
    const Row* row_ = nullptr;
};

}  // namespace orvane::term
