#include "terminal/view/terminal_view.h"

#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>

#include "terminal/fonts/display_scale.h"
#include "terminal/fonts/glyph_cache.h"
#include "config/term_color.h"
#include "terminal/view/grid_paint.h"
#include "terminal/view/imgui_painter.h"
#include "terminal/view/keyboard.h"
#include "terminal/view/kept_grid_draw.h"
#include "terminal/view/layout.h"
#include "terminal/view/links.h"
#include "terminal/view/mouse_report.h"
#include "terminal/view/paste.h"
#include "platform/shell_words.h"

namespace orvane::view {
namespace {

// The toolkit's pointer state between frames: whether the press that is
// down has become a drag, and how many clicks it counted.
struct PointerState {
    bool dragging = false;
    int press_clicks = 0;
};
PointerState g_pointer;

constexpr float kWheelLinesPerNotch = 3;

term::Point to_point(const GridPoint& p) {
    return term::Point{static_cast<std::int32_t>(p.line), static_cast<std::uint32_t>(p.column)};
}
term::Side to_side(const GridPoint& p) { return p.right_half ? term::Side::Right : term::Side::Left; }

}  // namespace

void view_resize_step(TabSession& tab, GridSize grid) {
    if (grid.cols == tab.cols && grid.rows == tab.rows) return;
    tab.cols = grid.cols;
    tab.rows = grid.rows;
    {
        auto t = tab.terminal->lock();
        if (t->columns() != grid.cols || t->screen_lines() != grid.rows)
            t->resize(term::Dimensions{static_cast<std::size_t>(grid.cols), static_cast<std::size_t>(grid.rows)});
    }
    // The console follows the stored size even when the engine had it already.
    if (tab.pty_master)
        tab.pty_master->resize(platform::PtySize{static_cast<std::uint16_t>(grid.rows), static_cast<std::uint16_t>(grid.cols)});
}

void view_keyboard_step(TerminalViewContext& ctx, const term::Modes& modes) {
    KeyboardContext kc;
    kc.application_cursor = modes.app_cursor;
    kc.application_keypad = modes.app_keypad;
    kc.bracketed_paste = modes.bracketed_paste;
    kc.claude_running = ctx.claude_running;
    kc.clipboard = ctx.clipboard;
    kc.copy_selection = [&] { return copy_selection(ctx.tab, ctx.clipboard); };
    kc.key_name = glfwGetKeyName;  // nullptr for every key while the window system is not up
    std::vector<std::string> pending = keyboard_bytes(ctx.input, kc);
    for (auto& e : ctx.input.events) {
        if (e.taken || e.kind != platform::InputKind::Drop) continue;
        e.taken = true;
        if (!e.paths.empty()) pending.push_back(platform::dropped_files_bytes(e.paths));
    }
    if (pending.empty()) return;
    {
        auto t = ctx.tab.terminal->lock();
        t->scroll_to_bottom();
        t->clear_selection();
    }
    // A full-screen program reads keys at once: nothing waits at a prompt;
    // Claude Code's prompt on the alternate screen is one that waits.
    const Unsent unsent = modes.alt_screen && !ctx.claude_running ? Unsent::Consumed : Unsent::Counted;
    // The pieces after a bracketed paste's first are the same paste, which
    // counts as one character.
    static constexpr std::string_view kStart = "\x1b[200~", kEnd = "\x1b[201~";
    bool in_paste = false;
    for (auto& b : pending) {
        const bool starts = !in_paste && b.starts_with(kStart);
        const bool continued = in_paste;
        in_paste = (starts || in_paste) && !b.ends_with(kEnd);
        write_to_tab(ctx.tab, std::move(b), continued ? Unsent::Consumed : unsent);
    }
}

void view_wheel_step(TerminalViewContext& ctx, const GridGeometry& geo, GridSize grid, const term::Modes& modes) {
    const float ch = geo.ch;
    double notches = 0;
    const platform::InputEvent* last = nullptr;
    for (auto& e : ctx.input.events) {
        if (e.taken || e.kind != platform::InputKind::Wheel) continue;
        e.taken = true;
        notches += e.wheel_y;
        last = &e;
    }
    const float d = static_cast<float>(notches) * kWheelLinesPerNotch * ch;
    std::int32_t lines = wheel_lines(d, ch, ctx.scroll_carry);
    if (lines == 0) return;
    if (modes.mouse != term::MouseMode::None) {
        // A program that tracks the mouse gets one report per notch over the
        // pointer's cell; lines short of a notch wait in the carry.
        const auto per_notch = static_cast<std::int32_t>(kWheelLinesPerNotch);
        const std::int32_t reports = lines / per_notch;
        ctx.scroll_carry += static_cast<float>(lines - reports * per_notch);
        const GridPoint at = grid_point(static_cast<float>(last->x), static_cast<float>(last->y), geo.origin.x,
                                        geo.origin.y, geo.cw, geo.ch, grid, 0);
        const std::string report = wheel_report(reports > 0, last->mods, static_cast<std::uint32_t>(at.column),
                                                static_cast<std::uint32_t>(at.line), modes.mouse_encoding);
        for (std::int64_t i = 0, n = std::llabs(static_cast<long long>(reports)); i < n; ++i)
            write_to_tab(ctx.tab, report, Unsent::Consumed);
        return;
    }
    if (modes.alt_screen) {
        // Full-screen programs scroll by cursor keys, in the form they asked for.
        const char* key = modes.app_cursor ? (lines > 0 ? "\x1bOA" : "\x1bOB") : (lines > 0 ? "\x1b[A" : "\x1b[B");
        for (std::int64_t i = 0, n = std::llabs(static_cast<long long>(lines)); i < n; ++i) write_to_tab(ctx.tab, key);
        return;
    }
    ctx.tab.terminal->lock()->scroll_display(lines);
}

namespace {

void mouse_step(TerminalViewContext& ctx, const GridGeometry& geo, GridSize grid, bool hovered) {
    ImGuiIO& io = ImGui::GetIO();
    const bool active = ImGui::IsItemActive();
    const bool pressed_here = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    if (pressed_here) {
        g_pointer.dragging = false;
        g_pointer.press_clicks = ImGui::GetMouseClickedCount(ImGuiMouseButton_Left);
    }
    const bool drag_start = active && !g_pointer.dragging && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    const bool dragging = active && g_pointer.dragging;
    // The toolkit reads the button once per frame, so two presses that came
    // within one slow frame show up only in the frame's own events.
    int presses = 0;
    for (const auto& e : ctx.input.events)
        if (e.kind == platform::InputKind::MouseButton && e.button == 0 && e.action == platform::KeyAction::Press) ++presses;
    const bool double_click = (pressed_here && g_pointer.press_clicks == 2) || (hovered && presses >= 2);
    if (double_click) g_pointer.press_clicks = 2;
    // Every click but the second of a series is a plain one: the toolkit
    // counts on (3, 4, ...) while clicks follow each other quickly.
    const bool single_click = hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left) && !g_pointer.dragging &&
                              g_pointer.press_clicks >= 1 && g_pointer.press_clicks != 2;
    if (drag_start) g_pointer.dragging = true;
    const bool secondary = hovered && ImGui::IsItemClicked(ImGuiMouseButton_Right);
    const bool ctrl = io.KeyCtrl;
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        if (!single_click) g_pointer.press_clicks = 0;
        g_pointer.dragging = false;
    }

    if (drag_start || dragging || double_click || single_click) {
        auto t = ctx.tab.terminal->lock();
        const std::size_t offset = t->display_offset();
        auto point_at = [&](ImVec2 p) {
            const GridPoint at = grid_point(p.x, p.y, geo.origin.x, geo.origin.y, geo.cw, geo.ch, grid, offset);
            if (t->row(static_cast<std::int32_t>(at.line)).line_size() == term::LineSize::Single) return at;
            return on_double_width_line(at, p.x, geo.origin.x, geo.cw, grid);
        };
        const GridPoint here = point_at(io.MousePos);
        if (drag_start) {
            // The selection starts where the button went down, not where the drag was noticed.
            const GridPoint from = point_at(io.MouseClickedPos[ImGuiMouseButton_Left]);
            t->start_selection(term::SelectionType::Simple, to_point(from), to_side(from));
            t->update_selection(to_point(here), to_side(here));
        } else if (dragging && t->selection()) {
            t->update_selection(to_point(here), to_side(here));
        }
        if (double_click) {
            t->start_selection(term::SelectionType::Semantic, to_point(here), to_side(here));
        } else if (single_click) {
            if (ctrl) {
                if (auto url = link_at_point(*t, static_cast<std::int32_t>(here.line), here.column)) open_link(*url);
            }
            t->clear_selection();
        }
    }
    if (single_click) g_pointer.press_clicks = 0;

    if (secondary && !copy_selection(ctx.tab, ctx.clipboard) && ctx.clipboard) {
        if (auto text = ctx.clipboard->text()) {
            bool bracketed = ctx.tab.terminal->lock()->modes().bracketed_paste;
            bool first = true;
            paste_pieces(*text, bracketed, [&](std::string piece) {
                write_to_tab(ctx.tab, std::move(piece), first || !bracketed ? Unsent::Counted : Unsent::Consumed);
                first = false;
            });
        }
    }
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
}

}  // namespace

CellSize cell_size(float font_size) {
    const fonts::CellMetrics m =
        fonts::metrics_in_points(fonts::glyph_cache(), fonts::Family::Monospace, font_size, fonts::display_scale());
    return {at_least_one(m.cell_width), at_least_one(m.cell_height)};
}

bool copy_selection(TabSession& tab, Clipboard* clipboard) {
    std::string text;
    {
        auto t = tab.terminal->lock();
        if (t->selection()) text = t->selection_text();
        t->clear_selection();
    }
    if (text.empty() || !clipboard) return false;
    clipboard->set_text(text);
    return true;
}

void terminal_view(TerminalViewContext& ctx) {
    // 1. Metrics and 2. layout.
    const CellSize cell = cell_size(ctx.font_size);
    const ImVec2 rmin = ctx.region_min, rmax = ctx.region_max;
    const ImVec2 size(std::max(rmax.x - rmin.x, 1.0f), std::max(rmax.y - rmin.y, 1.0f));
    ImGui::SetCursorScreenPos(rmin);
    ImGui::InvisibleButton("##terminal", size, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    const bool hovered = ImGui::IsItemHovered();
    const GridSize grid = grid_size(size.x, size.y, cell.cw, cell.ch);
    const GridGeometry geo{ImVec2(rmin.x + kMargin, rmin.y + kMargin), cell.cw, cell.ch};

    // 3. Resize. 4. Seen marks.
    view_resize_step(ctx.tab, grid);
    ctx.tab.activity_seen_at = ctx.now;
    ctx.tab.done_seen_at = ctx.now;
    {
        std::lock_guard g(ctx.tab.shared->lock);
        ctx.tab.shared->value.bell = false;
    }

    // 5. Input. Only a frame with input needs the modes before painting.
    term::Modes modes;
    if (!ctx.input.events.empty()) modes = ctx.tab.terminal->lock()->modes();
    if (ctx.keyboard_allowed && !ImGui::GetIO().WantTextInput) view_keyboard_step(ctx, modes);
    if (hovered) view_wheel_step(ctx, geo, grid, modes);
    mouse_step(ctx, geo, grid, hovered);

    // 6. Background, then 7-13 painting, clipped to the region.
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(rmin, rmax, true);
    {
        ImGuiPainter painter(list, fonts::glyph_cache());
        PaintParams params;
        params.rect_min = rmin;
        params.rect_max = rmax;
        params.geometry = geo;
        params.palette = &ctx.palette;
        params.background_opacity = ctx.background_opacity;
        params.font_size = ctx.font_size;
        params.window_focused = ctx.window_focused;

        static GridPaint paint;  // kept for its reserved lists
        static KeptGridDraw kept;
        collect_grid(latest_screen(ctx.tab), geo, ctx.palette, resolve_term_color, paint);
        {
            std::lock_guard g(ctx.tab.shared->lock);
            paint.unsent_chars = ctx.tab.shared->value.unsent_chars;
            paint.running = ctx.tab.shared->value.running;
        }
        // The fill goes down first; it follows the screen's reverse video as collected.
        params.reverse_video = paint.modes.reverse_video;
        paint_view_background(painter, params);
        painter.flush();
        fonts::GlyphCache& glyphs = fonts::glyph_cache();
        const float scale = fonts::display_scale();
        if (!KeptGridDraw::usable()) {
            paint_grid(painter, paint, params);
        } else if (kept.shows(paint, params, glyphs.generation(), scale)) {
            kept.replay(list);
        } else {
            kept.begin(list);
            paint_grid(painter, paint, params);
            painter.flush();
            kept.end(list, paint, params, glyphs.generation(), scale);
        }
        // Text composed with an input method (Chinese, Japanese, Korean) is
        // drawn by the system at this point, with its candidate list below.
        if (ctx.keyboard_allowed && ctx.window_focused && !ImGui::GetIO().WantTextInput)
            ImGui::GetCurrentContext()->PlatformImePos = cursor_cell_origin(paint, geo);
    }
    list->PopClipRect();
}

}  // namespace orvane::view
