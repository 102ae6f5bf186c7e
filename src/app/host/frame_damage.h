// Which parts of the window a frame changes. The window keeps its last
// picture; a frame repaints only the regions where its triangles differ
// from the last frame's, and nothing when none do.
//
// Each frame's draw data is read as one sequence of triangles, each with
// its texture and clip rectangle, in drawing order. The two sequences are
// aligned in order (equal triangles paired, a few skipped where output was
// inserted or removed); a pixel that no unpaired triangle of either frame
// touches is covered by the same triangles in the same order in both, so it
// keeps its colour. The damage is the clipped bounds of the unpaired
// triangles, gathered into a few rectangles that do not overlap.
#pragma once
#include <cstdint>
#include <vector>

struct ImDrawData;

namespace orvane {

struct DamageRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    float area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
};

// One triangle of a frame: a digest of its vertices, texture and clip, and
// the clipped bounds of what it can paint.
struct DrawnTriangle {
    std::uint64_t digest = 0;
    DamageRect bounds;
};

// The triangles of a frame in drawing order.
void drawn_triangles(const ImDrawData* data, std::vector<DrawnTriangle>& out);

// Bounds of the triangles of `before` and `after` left unpaired by an
// in-order alignment; absent (everything) when so much differs that a
// whole repaint is cheaper than the search.
bool unpaired_bounds(const std::vector<DrawnTriangle>& before, const std::vector<DrawnTriangle>& after,
                     std::vector<DamageRect>& out);

// At most `max_rects` rectangles that do not overlap and together cover
// every rectangle given, each grown outward to whole pixels of `scale`.
std::vector<DamageRect> gather_damage(const std::vector<DamageRect>& pieces, float scale, std::size_t max_rects);

class FrameDamage {
public:
    static constexpr std::size_t kMaxRects = 4;

    // Compares the frame about to be drawn with the last one drawn and
    // takes it as the new last one. The regions to repaint, in the draw
    // data's coordinates; the whole display after invalidate() or when
    // the comparison gave up.
    std::vector<DamageRect> next(const ImDrawData* data);

    // The kept picture is gone or no longer matches the draw data (a new
    // framebuffer, textures whose content changed): repaint everything next.
    void invalidate() { have_last_ = false; }

private:
    std::vector<DrawnTriangle> last_, current_;
    bool have_last_ = false;
};

}  // namespace orvane
