/*
 * Keeps one clamped content scale for the interface and converts between points and pixels with
 * it. The window backend's pixel measurements are turned into points so that the toolkit lays out
 * in points, and glyph metrics are measured in pixels and handed back in points.
 */
#include "terminal/fonts/display_scale.h"

#include <algorithm>
#include <cmath>

namespace orvane::fonts {
namespace {

float g_scale = 1.0f;

}  // namespace

float usable_scale(float reported) {
    // A NaN fails every comparison, so `!(reported > 0)` also catches it.
    if (!(reported > 0)) return 1.0f;  // also not a number
    return std::clamp(reported, 0.5f, 4.0f);
}

float display_scale() { return g_scale; }

void set_display_scale(float scale) { g_scale = usable_scale(scale); }

// Rounds half up, so 10.5 points at scale 1.5 are 15.75 + 0.5 = 16.25, which floors to 16 pixels.
int to_pixels(float points, float scale) { return static_cast<int>(std::floor(points * scale + 0.5f)); }

float snap_to_pixel(float points, float scale) { return std::floor(points * scale + 0.5f) / scale; }

void measure_in_points(ImGuiIO& io, float k) {
    if (k == 1.0f) return;
    io.DisplaySize = ImVec2(io.DisplaySize.x / k, io.DisplaySize.y / k);
    io.DisplayFramebufferScale = ImVec2(io.DisplayFramebufferScale.x * k, io.DisplayFramebufferScale.y * k);
    // The toolkit marks an unknown pointer position with -FLT_MAX, and that marker has to stay as
    // it is.
    if (io.MousePos.x != -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x / k, io.MousePos.y / k);
}

CellMetrics metrics_in_points(GlyphCache& glyphs, Family family, float points, float scale) {
    CellMetrics m = glyphs.metrics(family, points * scale);
    m.cell_width /= scale;
    m.cell_height /= scale;
    m.ascent /= scale;
    return m;
}

}  // namespace orvane::fonts
