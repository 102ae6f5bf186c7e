// How many pixels one of the interface's points covers: the window's content
// scale (1 at 96 dpi, 1.5 at 150 %, 2 at 192 dpi). Every length the program
// lays out (panel widths, paddings, font sizes, the grid's cells) is in
// points; the window host hands the toolkit a display measured in points and
// a framebuffer that many times larger, so the graphics pipeline draws every
// shape at the scale. Only glyphs need the scale themselves: they are
// rasterised at their size in pixels, so that text stays sharp.
#pragma once

#include <imgui.h>

#include "terminal/fonts/glyph_cache.h"

namespace orvane::fonts {

// A content scale as the window system reports it, made usable: a value that
// is not a number, zero or negative counts as 1; the rest is held to 0.5..4.
float usable_scale(float reported);

// The scale the interface is drawn at (1 until the window host sets one).
// GUI thread only.
float display_scale();
void set_display_scale(float scale);

// A length in points as whole pixels at `scale`, rounded half up (the window
// system's sizes).
int to_pixels(float points, float scale);
// A position in points moved to the nearest pixel boundary at `scale`, so
// that glyph bitmaps land on whole pixels.
float snap_to_pixel(float points, float scale);

// Turns what the window system backend measured in pixels (the display's
// size, the pointer) into points, and makes the framebuffer `scale` times
// finer than the display, so that the toolkit lays out in points.
void measure_in_points(ImGuiIO& io, float scale);

// The family's metrics at `points` per em, measured from its glyphs
// rasterised at `scale` pixels per point and given back in points.
CellMetrics metrics_in_points(GlyphCache& glyphs, Family family, float points, float scale);

}  // namespace orvane::fonts
