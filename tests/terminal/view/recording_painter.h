// A painter that records what it is asked to paint.
#pragma once
#include <string>
#include <vector>

#include "terminal/view/painter.h"
#include "terminal/view/utf8_out.h"

namespace orvane::view::testing {

// One recorded painter call. For rectangles a and b hold the corners, for lines the end points,
// and for both text kinds the position twice. Only the two text kinds fill text, family and size,
// and only grid_text fills cell_cells, line and cell_width; other kinds keep the defaults below.
struct Op {
    enum Kind { Fill, Stroke, Line, GridText, Text } kind;
    ImVec2 a, b;
    Rgba color;
    float extra = 0;  // rounding or width
    std::string text;
    fonts::Family family = fonts::Family::Monospace;
    float size = 0;
    int cell_cells = 1;
    term::LineSize line = term::LineSize::Single;
    float cell_width = 0;
};

class RecordingPainter : public Painter {
public:
    // Every call appended in the order it arrived; tests read it directly or filter it with of.
    std::vector<Op> ops;

    void fill_rect(ImVec2 min, ImVec2 max, Rgba color, float rounding) override {
        ops.push_back({Op::Fill, min, max, color, rounding});
    }
    void stroke_rect(ImVec2 min, ImVec2 max, Rgba color, float width) override {
        ops.push_back({Op::Stroke, min, max, color, width});
    }
    void line(ImVec2 a, ImVec2 b, Rgba color, float width) override { ops.push_back({Op::Line, a, b, color, width}); }
    void grid_text(ImVec2 pos, std::span<const char32_t> chars, std::span<const std::uint16_t>, float cell_width,
                   int cell_cells, Rgba color, fonts::Family family, float size, term::LineSize line) override {
        // The characters are joined as UTF-8 so tests compare plain strings; the std::uint16_t
        // span is not recorded.
        std::string s;
        for (char32_t c : chars) append_utf8(s, c);
        ops.push_back({Op::GridText, pos, pos, color, 0, s, family, size, cell_cells, line, cell_width});
    }
    // Every character 6 by 12 points.
    ImVec2 text_size(std::string_view text, fonts::Family, float) override {
        float n = 0;
        // Counts only bytes that do not start with the bits 10, so each UTF-8 character counts
        // once: "é" is two bytes, gives n = 1 and a width of 6.
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return ImVec2(6 * n, 12);
    }
    void text(ImVec2 pos, std::string_view text, Rgba color, fonts::Family family, float size) override {
        ops.push_back({Op::Text, pos, pos, color, 0, std::string(text), family, size});
    }

    // Copies of the recorded ops of one kind, in recorded order.
    std::vector<Op> of(Op::Kind k) const {
        std::vector<Op> out;
        for (const auto& o : ops)
            if (o.kind == k) out.push_back(o);
        return out;
    }
};

}  // namespace orvane::view::testing
