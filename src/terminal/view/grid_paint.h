// One frame's painting of a terminal grid: the background rectangles and
// text runs collected from the engine under its lock, then painted after it
// is released.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "config/theme.h"
#include "terminal/engine/terminal.h"
#include "terminal/pty/screen_copy.h"
#include "terminal/view/painter.h"

namespace orvane::view {

struct BackgroundRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    Rgba color;
};

struct TextRun {
    ImVec2 pos;                 // top-left corner of its first cell
    std::uint32_t first = 0;    // its characters: GridPaint::chars[first, first + count)
    std::uint32_t count = 0;
    std::uint32_t cells = 0;    // cells covered
    Rgba color;
    std::uint16_t style = 0;    // bold, the underline kinds, strikeout
    bool wide = false;          // one wide character
    term::LineSize line = term::LineSize::Single;  // its row's size
};

// Cell flags that make a run's style: runs split where they differ.
inline constexpr std::uint16_t kRunStyle = term::flags::Bold | term::flags::AllUnderlines | term::flags::Strikeout;

struct GridPaint {
    std::vector<BackgroundRect> backgrounds;
    std::vector<TextRun> runs;
    std::vector<char32_t> chars;          // the characters of every run
    std::vector<std::uint16_t> char_cell;  // each character's cell within its run
    // Taken with the cells.
    term::Modes modes;
    std::size_t display_offset = 0;
    term::CursorInfo cursor{};
    term::LineSize cursor_line = term::LineSize::Single;  // the size of the cursor's row
    // Read under the tab's shared-record lock.
    std::uint64_t unsent_chars = 0;
    bool running = true;

    void clear();
};

// The text of a run (its characters as UTF-8).
std::string run_text(const GridPaint& paint, const TextRun& run);

struct GridGeometry {
    ImVec2 origin;  // top-left corner of the grid's first cell
    float cw = 1, ch = 1;
};

using ColorResolver = Rgba (*)(term::Color, const term::ColorTable&);

// Walks the visible cells row by row and merges them into background
// rectangles (cells whose background is not the view's) and text runs.
// Cells of a double-width or double-height row are twice as wide. With the
// screen in reverse video the default foreground and background trade places.
void collect_grid(const ScreenCopy& screen, const GridGeometry& g, const Palette& palette, ColorResolver resolve,
                  GridPaint& out);
// The same from the engine itself (copied first); call with its lock held.
void collect_grid(const term::Terminal& t, const GridGeometry& g, const Palette& palette, ColorResolver resolve,
                  GridPaint& out);

struct PaintParams {
    ImVec2 rect_min, rect_max;  // the view's region
    GridGeometry geometry;
    const Palette* palette = nullptr;
    float background_opacity = 1;
    float font_size = 14;
    bool window_focused = true;
    bool reverse_video = false;  // the screen's reverse-video mode
};

// background_opacity clamped to 0..1, 1 when not a number.
float view_opacity(float background_opacity);

// The view's fill: the palette's background × opacity over the whole region
// (its foreground when the screen is in reverse video).
void paint_view_background(Painter& p, const PaintParams& params);

// The top-left corner of the cursor's cell (twice as wide on a
// double-width row), where the cursor is drawn and the input method composes.
ImVec2 cursor_cell_origin(const GridPaint& paint, const GridGeometry& g);

// Rectangles, text runs with their lines (box drawing, block elements and
// braille from rectangles and lines), the unsent-input marker, the cursor
// and the "process exited" note, in that order.
void paint_grid(Painter& p, const GridPaint& paint, const PaintParams& params);

}  // namespace orvane::view
