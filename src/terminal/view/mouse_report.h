// Wheel steps as the mouse reports a program asked for with mouse tracking
// (1000, 1002 or 1003), in the encoding it chose.
#pragma once
#include <cstdint>
#include <string>

#include "terminal/engine/terminal.h"

namespace orvane::view {

// One wheel step over the cell at (column, row), both from 0: button 64
// away from the user, 65 towards; Shift, Alt and Ctrl (platform modifier
// bits) add 4, 8 and 16. SGR (1006) and urxvt (1015) write the numbers; the
// default form and UTF-8 (1005) write each value plus 32 as one character, a
// byte or a UTF-8 character; a position beyond what the form can hold is
// sent as the last one it can.
std::string wheel_report(bool away, int mods, std::uint32_t column, std::uint32_t row, term::MouseEncoding encoding);

}  // namespace orvane::view
