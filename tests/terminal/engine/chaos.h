#pragma once
// Drives an engine from arbitrary bytes: output interleaved with resizes,
// display scrolls and selections. Shared by the random-input test and the
// fuzz target.

#include <cstddef>
#include <cstdint>
#include <string>

#include "terminal/engine/processor.h"
#include "terminal/engine/terminal.h"

namespace orvane::term::testing {

// Checks what must hold whatever the input; returns false on a broken invariant.
inline bool engine_invariants_hold(const Terminal& t) {
    Point c = t.cursor_point();
    if (c.line < 0 || std::size_t(c.line) >= t.screen_lines() || c.column >= t.columns()) return false;
    if (t.history_size() > t.history_limit()) return false;
    if (t.display_offset() > t.history_size()) return false;
    for (std::size_t r = 0; r < t.screen_lines(); ++r)
        if (t.visible_row(r).size() != t.columns()) return false;
    return true;
}

// Consumes data in records: one control byte, then a payload. Control byte
// values below 0xf0 mean "the next n bytes are output".
inline bool drive_engine(Terminal& t, Processor& p, const uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        uint8_t op = data[i++];
        auto arg = [&](unsigned mod) -> unsigned { return i < size ? data[i++] % mod : 0; };
        switch (op) {
        case 0xf0: t.resize({1 + arg(140), 1 + arg(50)}); break;
        case 0xf1: t.scroll_display(int32_t(arg(200)) - 100); break;
        case 0xf2: t.scroll_to_bottom(); break;
        case 0xf3: {
            auto type = SelectionType(arg(4));
            int32_t line = int32_t(arg(80)) - 40;
            t.start_selection(type, Point{line, arg(150)}, Side(arg(2)));
            break;
        }
        case 0xf4: {
            int32_t line = int32_t(arg(80)) - 40;
            t.update_selection(Point{line, arg(150)}, Side(arg(2)));
            (void)t.selection_range();
            (void)t.selection_text();
            break;
        }
        case 0xf5: t.clear_history(); break;
        case 0xf6: t.clear_selection(); break;
        default: {
            std::size_t n = std::min<std::size_t>(std::size_t(op) * 8 + 1, size - i);
            p.advance(t, std::span<const uint8_t>(data + i, n));
            i += n;
            break;
        }
        }
        if (!engine_invariants_hold(t)) return false;
    }
    return true;
}

}  // namespace orvane::term::testing
