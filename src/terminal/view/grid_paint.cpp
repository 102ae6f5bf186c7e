/*
 * Turns a screen copy into flat paint lists, then draws them. collect_grid walks each row once and
 * merges neighbouring cells into background rectangles and into text runs that share colour and
 * style. Every character and its cell index go into shared arrays that the runs index into.
 * paint_grid fills the backgrounds and draws each run's text through the painter, building box,
 * block and braille glyphs from shapes. It then adds underlines and strikeouts, and finishes with
 * the unsent-input marker, the cursor and the exited note.
 */
#include "terminal/view/grid_paint.h"

#include <algorithm>
#include <cmath>

#include "terminal/view/block_glyphs.h"
#include "terminal/view/utf8_out.h"
#include "text/unicode.h"

namespace orvane::view {

namespace flags = term::flags;

void GridPaint::clear() {
    backgrounds.clear();
    runs.clear();
    chars.clear();
    char_cell.clear();
    unsent_chars = 0;
    // running is reset to true, so a cleared paint shows no "process exited" note until the caller
    // sets it again.
    running = true;
}

std::string run_text(const GridPaint& paint, const TextRun& run) {
    std::string s;
    for (std::uint32_t i = 0; i < run.count; ++i) append_utf8(s, paint.chars[run.first + i]);
    return s;
}

void collect_grid(const term::Terminal& t, const GridGeometry& g, const Palette& palette, ColorResolver resolve,
                  GridPaint& out) {
    // Static so that its buffers are reused between calls instead of being allocated every frame.
    static ScreenCopy copy;  // kept for its storage
    copy_screen(t, copy);
    collect_grid(copy, g, palette, resolve, out);
}

void collect_grid(const ScreenCopy& t, const GridGeometry& g, const Palette& palette, ColorResolver resolve,
                  GridPaint& out) {
    out.clear();
    // The capacity is reserved once; clearing keeps it across frames.
    if (out.runs.capacity() < 256) out.runs.reserve(256);
    if (out.backgrounds.capacity() < 64) out.backgrounds.reserve(64);
    out.modes = t.modes;
    out.display_offset = t.display_offset;
    out.cursor = t.cursor;
    out.cursor_line = t.cursor_line;
    const std::optional<term::SelectionRange>& selection = t.selection;
    const Rgba selected = scaled(palette.selection, 0.5f);
    const bool reverse = out.modes.reverse_video;
    // This is the colour paint_view_background fills with, so cells whose background is exactly
    // this colour add no rectangle.
    const Rgba plain = reverse ? palette.foreground : palette.background;
    const term::ColorTable& table = t.colors;
    const auto colour = [&](term::Color c) {
        // Under reverse video the named foreground and background swap before resolving; explicit
        // colours stay unchanged.
        if (reverse) {
            if (c == term::NamedColor::Foreground) c = term::NamedColor::Background;
            else if (c == term::NamedColor::Background) c = term::NamedColor::Foreground;
        }
        return resolve(c, table);
    };
    const std::size_t lines = t.rows.size(), columns = t.columns;
    const auto offset = static_cast<std::int64_t>(out.display_offset);

    bool open = false;            // the last run can still grow
    std::size_t open_row = 0;
    std::size_t open_next = 0;    // the column it expects next

    for (std::size_t r = 0; r < lines; ++r) {
        const auto cells = t.row_cells(r);
        const term::LineSize size = t.rows[r].size;
        const bool single = size == term::LineSize::Single;
        const float cw = single ? g.cw : 2 * g.cw;
        // A double-width line holds half as many cells: 80 columns allow at most 40, and never
        // fewer than 1.
        const std::size_t n = std::min(cells.size(), single ? columns : std::max<std::size_t>(columns / 2, 1));
        // Lines count from the top of the live screen: with display_offset 3, row 0 is line -3 in
        // the history, the coordinate the selection uses.
        const auto line = static_cast<std::int32_t>(static_cast<std::int64_t>(r) - offset);
        const float y = g.origin.y + static_cast<float>(r) * g.ch;
        for (std::size_t c = 0; c < n; ++c) {
            const term::Cell& cell = cells[c];
            // The spacer halves of wide characters draw nothing; the wide cell draws their glyph
            // and a double-width background.
            if (cell.flags & (flags::WideCharSpacer | flags::LeadingWideCharSpacer)) continue;
            const Rgba fg = colour(cell.fg), bg = colour(cell.bg);
            Rgba text = fg, back = bg;
            if (cell.flags & flags::Inverse) {
                text = bg;
                back = fg;
            }
            if (cell.flags & flags::Dim) text = scaled(text, 0.66f);
            if (cell.flags & flags::Hidden) text = back;
            if (selection && selection->contains(term::Point{line, static_cast<std::uint32_t>(c)})) back = selected;

            const float x = g.origin.x + static_cast<float>(c) * cw;
            const bool wide = cell.flags & flags::WideChar;
            if (!(back == plain)) {
                const float w = wide ? 2 * cw : cw;
                auto& bgs = out.backgrounds;
                // Extends the previous rectangle when the colour and row match and it ends where
                // this cell starts: with cw 8, cells at x 10 and 18 make one rectangle from 10 to
                // 26.
                if (!bgs.empty() && bgs.back().color == back && bgs.back().top == y && std::fabs(bgs.back().right - x) < 0.5f)
                    bgs.back().right = x + w;
                else
                    bgs.push_back({x, y, x + w, y + g.ch, back});
            }

            const std::uint16_t style = cell.flags & kRunStyle;
            auto add_chars = [&](TextRun& run) {
                // Each character records which cell of its run it sits in; zero-width characters
                // share their base cell's index, so run.count can exceed run.cells.
                const auto at = static_cast<std::uint16_t>(run.cells);
                out.chars.push_back(cell.ch);
                out.char_cell.push_back(at);
                ++run.count;
                if (cell.flags & flags::HasZeroWidth)
                    for (char32_t z : t.zero_width_at(r, c)) {
                        out.chars.push_back(z);
                        out.char_cell.push_back(at);
                        ++run.count;
                    }
            };
            // A run grows only with the next column of the same row in the same colour and style;
            // a wide character always starts its own run and closes it, so the cell after it
            // starts another run.
            if (!wide && open && open_row == r && open_next == c && out.runs.back().color == text &&
                out.runs.back().style == style) {
                add_chars(out.runs.back());
                ++out.runs.back().cells;
                ++open_next;
                continue;
            }
            TextRun run;
            run.pos = ImVec2(x, y);
            run.first = static_cast<std::uint32_t>(out.chars.size());
            run.color = text;
            run.style = style;
            run.wide = wide;
            run.line = size;
            add_chars(run);
            run.cells = wide ? 2 : 1;
            out.runs.push_back(run);
            open = !wide;
            open_row = r;
            open_next = c + 1;
        }
    }
}

float view_opacity(float background_opacity) {
    // NaN counts as fully opaque; other values are clamped, so 1.5 gives 1 and -0.2 gives 0.
    if (std::isnan(background_opacity)) return 1.0f;
    return std::clamp(background_opacity, 0.0f, 1.0f);
}

void paint_view_background(Painter& p, const PaintParams& params) {
    const Rgba fill = params.reverse_video ? params.palette->foreground : params.palette->background;
    p.fill_rect(params.rect_min, params.rect_max, scaled(fill, view_opacity(params.background_opacity)), 0);
}

namespace {

float cell_width_of(const TextRun& run, float cw) { return run.line == term::LineSize::Single ? cw : 2 * cw; }

// The top of the two rows a double-height line spans, and whether it does.
float line_top(const TextRun& run, float ch) {
    // For the lower half, the pair's top is one row up.
    return run.line == term::LineSize::DoubleHeightBottom ? run.pos.y - ch : run.pos.y;
}
bool is_tall(term::LineSize line) {
    return line == term::LineSize::DoubleHeightTop || line == term::LineSize::DoubleHeightBottom;
}

// A horizontal line at height y of the run's (possibly doubled) cell, when
// that height falls in the run's own row.
void run_line(Painter& p, const TextRun& run, float y, float right, float ch) {
    // Example with ch 16: a pair whose top row starts at 100 puts its underline at 130.5, which
    // the top row (100-116) skips and the bottom row (116-132) draws; the strikeout at 117.6 is
    // also drawn only by the bottom row.
    if (y < run.pos.y || y > run.pos.y + ch) return;
    p.line(ImVec2(run.pos.x, y), ImVec2(right, y), run.color, 1);
}

// Draws the run's block glyphs from shapes and hands back the rest of its
// characters (with their cells) for the font.
void paint_block_glyphs(Painter& p, const GridPaint& paint, const TextRun& run, std::uint32_t count, float cw,
                        float ch, std::vector<char32_t>& chars, std::vector<std::uint16_t>& cells) {
    // Static so that its storage is reused across glyphs and frames.
    static std::vector<BlockShape> shapes;
    chars.clear();
    cells.clear();
    const bool tall = is_tall(run.line);
    const float top = line_top(run, ch), height = tall ? 2 * ch : ch;
    const float w = run.wide ? 2 * cw : cw;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char32_t c = paint.chars[run.first + i];
        const std::uint16_t at = paint.char_cell[run.first + i];
        if (!is_block_glyph(c)) {
            chars.push_back(c);
            cells.push_back(at);
            continue;
        }
        shapes.clear();
        // The glyph is laid out over the whole cell, both rows for a double-height line, and each
        // row then keeps its own part.
        block_glyph_shapes(c, run.pos.x + static_cast<float>(at) * cw, top, w, height, shapes);
        for (BlockShape s : shapes) {
            if (tall && s.line_width == 0) {
                // Only the half in this row shows.
                s.a.y = std::max(s.a.y, run.pos.y);
                s.b.y = std::min(s.b.y, run.pos.y + ch);
                if (s.b.y <= s.a.y) continue;
            }
            // A positive line_width marks a line; otherwise the shape is a rectangle, and an alpha
            // below one scales the run colour, as the shade glyphs need.
            if (s.line_width > 0) p.line(s.a, s.b, run.color, s.line_width);
            else p.fill_rect(s.a, s.b, s.alpha < 1 ? scaled(run.color, s.alpha) : run.color, 0);
        }
    }
}

}  // namespace

ImVec2 cursor_cell_origin(const GridPaint& paint, const GridGeometry& g) {
    const float cursor_cw = paint.cursor_line == term::LineSize::Single ? g.cw : 2 * g.cw;
    const auto row = static_cast<std::int64_t>(paint.cursor.point.line) + static_cast<std::int64_t>(paint.display_offset);
    return ImVec2(g.origin.x + static_cast<float>(paint.cursor.point.column) * cursor_cw,
                  g.origin.y + static_cast<float>(row) * g.ch);
}

void paint_grid(Painter& p, const GridPaint& paint, const PaintParams& params) {
    const Palette& pal = *params.palette;
    const float o = view_opacity(params.background_opacity);
    const Rgba selected = scaled(pal.selection, 0.5f);
    const float cw = params.geometry.cw, ch = params.geometry.ch;
    const ImVec2 origin = params.geometry.origin;
    const ImVec2 rmin = params.rect_min, rmax = params.rect_max;

    for (const auto& b : paint.backgrounds)
        p.fill_rect(ImVec2(b.left, b.top), ImVec2(b.right, b.bottom), b.color == selected ? b.color : scaled(b.color, o), 0);

    static std::vector<char32_t> text_chars;
    static std::vector<std::uint16_t> text_cells;
    for (const auto& run : paint.runs) {
        const float run_cw = cell_width_of(run, cw);
        std::uint32_t count = run.count;
        while (count > 0 && text::is_unicode_space(paint.chars[run.first + count - 1])) --count;
        std::span<const char32_t> chars = std::span(paint.chars).subspan(run.first, count);
        std::span<const std::uint16_t> cells = std::span(paint.char_cell).subspan(run.first, count);
        // When the run holds any block glyph, the spans switch to what paint_block_glyphs hands
        // back: the run's other characters, with their cells.
        if (std::any_of(chars.begin(), chars.end(), is_block_glyph)) {
            paint_block_glyphs(p, paint, run, count, run_cw, ch, text_chars, text_cells);
            chars = text_chars;
            cells = text_cells;
        }
        if (!chars.empty()) {
            // Italic cells are drawn upright in the same faces.
            const fonts::Family family = (run.style & flags::Bold) ? fonts::Family::MonoBold : fonts::Family::Monospace;
            p.grid_text(run.pos, chars, cells, run_cw, run.wide ? 2 : 1, run.color, family, params.font_size, run.line);
        }
        const float right = run.pos.x + static_cast<float>(run.cells) * run_cw;
        const float top = line_top(run, ch), height = is_tall(run.line) ? 2 * ch : ch;
        if (run.style & flags::AllUnderlines) run_line(p, run, top + height - 1.5f, right, ch);
        if (run.style & flags::Strikeout) run_line(p, run, top + 0.55f * height, right, ch);
    }
    p.flush();

    const auto screen_row = [&](std::int32_t line) {
        return static_cast<float>(static_cast<std::int64_t>(line) + static_cast<std::int64_t>(paint.display_offset));
    };

    // The unsent marker shows only while the shell runs: a tinted cursor row with a 3-pixel bar
    // when the cursor is visible, an amber band along the bottom, and a note set 12 pixels in from
    // the right.
    if (paint.unsent_chars > 0 && paint.running) {
        if (paint.modes.show_cursor) {
            const float y = origin.y + screen_row(paint.cursor.point.line) * ch;
            p.fill_rect(ImVec2(rmin.x, y), ImVec2(rmax.x, y + ch), scaled(kUnsentAmber, 0.1f), 0);
            p.fill_rect(ImVec2(rmin.x, y), ImVec2(rmin.x + 3, y + ch), kUnsentAmber, 0);
        }
        p.fill_rect(ImVec2(rmin.x, rmax.y - 5), ImVec2(rmax.x, rmax.y + 3), scaled(kUnsentAmber, 0.12f), 0);
        p.fill_rect(ImVec2(rmin.x, rmax.y - 2), ImVec2(rmax.x, rmax.y), kUnsentAmber, 0);
        static constexpr std::string_view note = "✎ not sent · Enter";
        const ImVec2 s = p.text_size(note, fonts::Family::Proportional, 11);
        const ImVec2 t(rmax.x - s.x - 12, rmax.y - s.y - 8);
        p.fill_rect(ImVec2(t.x - 6, t.y - 2), ImVec2(t.x + s.x + 6, t.y + s.y + 2), scaled(pal.panel, 0.9f), 4);
        p.text(t, note, kUnsentAmber, fonts::Family::Proportional, 11);
    }

    if (paint.modes.show_cursor && paint.cursor.shape != term::CursorShape::Hidden) {
        const float cursor_cw = paint.cursor_line == term::LineSize::Single ? cw : 2 * cw;
        const ImVec2 q = cursor_cell_origin(paint, params.geometry);
        const ImVec2 q2(q.x + cursor_cw, q.y + ch);
        // Without window focus every cursor shape becomes a 1-pixel outline; with focus,
        // HollowBlock is filled the same way as Block.
        if (!params.window_focused) {
            p.stroke_rect(q, q2, pal.accent, 1);
        } else {
            switch (paint.cursor.shape) {
                case term::CursorShape::Block:
                case term::CursorShape::HollowBlock: p.fill_rect(q, q2, scaled(pal.accent, 0.7f), 1); break;
                case term::CursorShape::Underline: p.fill_rect(ImVec2(q.x, q.y + ch - 2), q2, pal.accent, 0); break;
                case term::CursorShape::Beam: p.fill_rect(q, ImVec2(q.x + 2, q2.y), pal.accent, 0); break;
                case term::CursorShape::Hidden: break;
            }
        }
    }

    // The note is centred horizontally, 16 pixels above the view's bottom edge.
    if (!paint.running) {
        static constexpr std::string_view note = "process exited";
        const ImVec2 s = p.text_size(note, fonts::Family::Proportional, 12);
        const float cx = (rmin.x + rmax.x) / 2;
        p.text(ImVec2(cx - s.x / 2, rmax.y - 16 - s.y), note, pal.muted, fonts::Family::Proportional, 12);
    }
}

}  // namespace orvane::view
