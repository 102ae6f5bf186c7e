#include "terminal/view/grid_paint.h"

#include <cmath>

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
    running = true;
}

std::string run_text(const GridPaint& paint, const TextRun& run) {
    std::string s;
    for (std::uint32_t i = 0; i < run.count; ++i) append_utf8(s, paint.chars[run.first + i]);
    return s;
}

void collect_grid(const term::Terminal& t, const GridGeometry& g, const Palette& palette, ColorResolver resolve,
                  GridPaint& out) {
    out.clear();
    if (out.runs.capacity() < 256) out.runs.reserve(256);
    if (out.backgrounds.capacity() < 64) out.backgrounds.reserve(64);
    out.modes = t.modes();
    out.display_offset = t.display_offset();
    out.cursor = t.cursor();
    const std::optional<term::SelectionRange> selection = t.selection_range();
    const Rgba selected = scaled(palette.selection, 0.5f);
    const Rgba plain = palette.background;
    const term::ColorTable& table = t.colors();
    const std::size_t lines = t.screen_lines(), columns = t.columns();
    const auto offset = static_cast<std::int64_t>(out.display_offset);

    bool open = false;            // the last run can still grow
    std::size_t open_row = 0;
    std::size_t open_next = 0;    // the column it expects next

    for (std::size_t r = 0; r < lines; ++r) {
        const term::RowView row = t.visible_row(r);
        const auto cells = row.cells();
        const std::size_t n = std::min(cells.size(), columns);
        const auto line = static_cast<std::int32_t>(static_cast<std::int64_t>(r) - offset);
        const float y = g.origin.y + static_cast<float>(r) * g.ch;
        for (std::size_t c = 0; c < n; ++c) {
            const term::Cell& cell = cells[c];
            if (cell.flags & (flags::WideCharSpacer | flags::LeadingWideCharSpacer)) continue;
            const Rgba fg = resolve(cell.fg, table), bg = resolve(cell.bg, table);
            Rgba text = fg, back = bg;
            if (cell.flags & flags::Inverse) {
                text = bg;
                back = fg;
            }
            if (cell.flags & flags::Dim) text = scaled(text, 0.66f);
            if (cell.flags & flags::Hidden) text = back;
            if (selection && selection->contains(term::Point{line, static_cast<std::uint32_t>(c)})) back = selected;

            const float x = g.origin.x + static_cast<float>(c) * g.cw;
            const bool wide = cell.flags & flags::WideChar;
            if (!(back == plain)) {
                const float w = wide ? 2 * g.cw : g.cw;
                auto& bgs = out.backgrounds;
                if (!bgs.empty() && bgs.back().color == back && bgs.back().top == y && std::fabs(bgs.back().right - x) < 0.5f)
                    bgs.back().right = x + w;
                else
                    bgs.push_back({x, y, x + w, y + g.ch, back});
            }

            const std::uint16_t style = cell.flags & kRunStyle;
            auto add_chars = [&](TextRun& run) {
                const auto at = static_cast<std::uint16_t>(run.cells);
                out.chars.push_back(cell.ch);
                out.char_cell.push_back(at);
                ++run.count;
                if (cell.flags & flags::HasZeroWidth)
                    for (char32_t z : row.zero_width(c)) {
                        out.chars.push_back(z);
                        out.char_cell.push_back(at);
                        ++run.count;
                    }
            };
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
    if (std::isnan(background_opacity)) return 1.0f;
    return std::clamp(background_opacity, 0.0f, 1.0f);
}

void paint_view_background(Painter& p, const PaintParams& params) {
    p.fill_rect(params.rect_min, params.rect_max, scaled(params.palette->background, view_opacity(params.background_opacity)), 0);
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

    for (const auto& run : paint.runs) {
        std::uint32_t count = run.count;
        while (count > 0 && text::is_unicode_space(paint.chars[run.first + count - 1])) --count;
        if (count > 0) {
            // Italic cells are drawn upright in the same faces.
            const fonts::Family family = (run.style & flags::Bold) ? fonts::Family::MonoBold : fonts::Family::Monospace;
            p.grid_text(run.pos, std::span(paint.chars).subspan(run.first, count),
                        std::span(paint.char_cell).subspan(run.first, count), cw, run.wide ? 2 : 1, run.color, family,
                        params.font_size);
        }
        const float right = run.pos.x + static_cast<float>(run.cells) * cw;
        if (run.style & flags::AllUnderlines)
            p.line(ImVec2(run.pos.x, run.pos.y + ch - 1.5f), ImVec2(right, run.pos.y + ch - 1.5f), run.color, 1);
        if (run.style & flags::Strikeout)
            p.line(ImVec2(run.pos.x, run.pos.y + 0.55f * ch), ImVec2(right, run.pos.y + 0.55f * ch), run.color, 1);
    }
    p.flush();

    const auto screen_row = [&](std::int32_t line) {
        return static_cast<float>(static_cast<std::int64_t>(line) + static_cast<std::int64_t>(paint.display_offset));
    };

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
        const ImVec2 q(origin.x + static_cast<float>(paint.cursor.point.column) * cw,
                       origin.y + screen_row(paint.cursor.point.line) * ch);
        const ImVec2 q2(q.x + cw, q.y + ch);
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

    if (!paint.running) {
        static constexpr std::string_view note = "process exited";
        const ImVec2 s = p.text_size(note, fonts::Family::Proportional, 12);
        const float cx = (rmin.x + rmax.x) / 2;
        p.text(ImVec2(cx - s.x / 2, rmax.y - 16 - s.y), note, pal.muted, fonts::Family::Proportional, 12);
    }
}

}  // namespace orvane::view
