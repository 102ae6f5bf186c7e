#pragma once
// Selection types shared by the engine and the view.

#include <cstdint>

namespace orvane::term {

// A grid point. line 0 is the top line of the live screen; history lines are
// negative (-1 is the newest history line). column counts from 0.
struct Point {
    int32_t line = 0;
    uint32_t column = 0;
    friend constexpr bool operator==(Point, Point) = default;
    friend constexpr auto operator<=>(Point a, Point b) {
        if (a.line != b.line) return a.line <=> b.line;
        return a.column <=> b.column;
    }
};

// Which half of a cell the pointer is on.
enum class Side : uint8_t { Left, Right };

enum class SelectionType : uint8_t {
    Simple,    // character-wise
    Semantic,  // widened to whole words at both ends
    Lines,     // whole lines
    Block,     // a rectangle of columns
};

// The selected cells for painting: lines start.line..end.line; on the start
// line (every line for a block) columns >= start.column, on the end line
// (every line for a block) columns <= end.column. Both ends inclusive.
struct SelectionRange {
    Point start;
    Point end;
    bool is_block = false;

    bool contains(Point p) const {
        if (p.line < start.line || p.line > end.line) return false;
        if (is_block) return p.column >= start.column && p.column <= end.column;
        if (p.line == start.line && p.column < start.column) return false;
        if (p.line == end.line && p.column > end.column) return false;
        return true;
    }
    friend constexpr bool operator==(const SelectionRange&, const SelectionRange&) = default;
};

// The selection as set by the view: anchored where it started, extended to
// where the pointer is.
struct Selection {
    SelectionType type = SelectionType::Simple;
    Point anchor;
    Side anchor_side = Side::Left;
    Point active;
    Side active_side = Side::Left;
};

}  // namespace orvane::term
