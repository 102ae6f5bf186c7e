/*
 * Builds the escape sequence for one wheel step. The button code carries the direction and the
 * modifier bits, and the cell position is written in the mouse encoding the program selected.
 */
#include "terminal/view/mouse_report.h"

#include <algorithm>

#include "platform/input_events.h"
#include "terminal/view/utf8_out.h"

namespace orvane::view {

std::string wheel_report(bool away, int mods, std::uint32_t column, std::uint32_t row, term::MouseEncoding encoding) {
    namespace m = platform::mods;
    unsigned button = away ? 64 : 65;
    if (mods & m::Shift) button += 4;
    if (mods & m::Alt) button += 8;
    if (mods & m::Control) button += 16;
    // Positions are 1-based. Widening to 64 bits keeps the +1 and +32 from overflowing.
    const std::uint64_t x = std::uint64_t(column) + 1, y = std::uint64_t(row) + 1;
    switch (encoding) {
    case term::MouseEncoding::Sgr:
        return "\x1b[<" + std::to_string(button) + ";" + std::to_string(x) + ";" + std::to_string(y) + "M";
    case term::MouseEncoding::Urxvt:
        // urxvt adds 32 to the button but writes every value in decimal.
        return "\x1b[" + std::to_string(button + 32) + ";" + std::to_string(x) + ";" + std::to_string(y) + "M";
    case term::MouseEncoding::Utf8: {
        // Two-byte UTF-8 ends at 0x7ff.
        std::string out = "\x1b[M";
        // Example: column 3000 gives 3033, which is sent as 0x7ff.
        for (std::uint64_t v : {std::uint64_t(button), x, y}) append_utf8(out, char32_t(std::min<std::uint64_t>(v + 32, 0x7ff)));
        return out;
    }
    case term::MouseEncoding::Default: break;
    }
    std::string out = "\x1b[M";
    // Example: column 300 gives 333, which is sent as byte 0xff.
    for (std::uint64_t v : {std::uint64_t(button), x, y}) out.push_back(char(std::min<std::uint64_t>(v + 32, 0xff)));
    return out;
}

}  // namespace orvane::view
