// A row read out of the engine as plain values, to compare rows of two
// engines (or of one engine before and after) with ==.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {

struct RowCopy {
    std::vector<Cell> cells;
    std::vector<std::u32string> zero_width;
    bool wrapped = false;
    LineSize size = LineSize::Single;
    bool operator==(const RowCopy&) const = default;
};

inline void PrintTo(const RowCopy& r, std::ostream* os) {
    std::string text;
    for (const Cell& c : r.cells) text += c.ch < 0x80 ? char(c.ch) : '?';
    *os << '"' << text << '"' << (r.wrapped ? " wrapped" : "");
}

inline RowCopy copy_of(RowView r) {
    RowCopy c;
    c.cells.assign(r.cells().begin(), r.cells().end());
    for (std::size_t i = 0; i < r.size(); ++i) c.zero_width.emplace_back(r.zero_width(i));
    c.wrapped = r.wrapped();
    c.size = r.line_size();
    return c;
}

}  // namespace orvane::term::testing
