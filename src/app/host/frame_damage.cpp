/*
 * Finds the regions a frame repaints. drawn_triangles turns draw data into digested, clipped
 * triangles, and unpaired_bounds aligns two such lists and collects what is left unmatched.
 * gather_damage then merges those bounds into a few pixel-aligned rectangles. FrameDamage::next
 * runs all three and keeps the frame for the next call; with no last frame or a comparison that
 * gave up, it returns the whole display.
 */
#include "app/host/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <imgui.h>

namespace orvane {
namespace {

// Folds v into h: xor, multiply by the fixed constant, then fold the high bits down into the low
// ones.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h = (h ^ v) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 29);
}

// Packs the raw bit patterns of two floats, a high and b low, so 0.0 and -0.0 hash differently.
// Example: (1.0f, 0.0f) gives 0x3F80000000000000.
std::uint64_t bits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return (std::uint64_t(x) << 32) | y;
}

// Position, texture coordinates and colour all go in, so a glyph that moves or recolours no longer
// pairs with its old self.
std::uint64_t vertex_digest(std::uint64_t h, const ImDrawVert& v) {
    h = mix(h, bits(v.pos.x, v.pos.y));
    h = mix(h, bits(v.uv.x, v.uv.y));
    return mix(h, v.col);
}

DamageRect unite(const DamageRect& a, const DamageRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The comparisons are strict, so with margin 0 rectangles that only share an edge do not overlap;
// with margin 24, x spans [0,10] and [30,40] do, since 30 < 34.
bool overlap(const DamageRect& a, const DamageRect& b, float margin) {
    return a.x0 < b.x1 + margin && b.x0 < a.x1 + margin && a.y0 < b.y1 + margin && b.y0 < a.y1 + margin;
}

// Merges the pair whose union adds the least area, until at most `keep` remain.
void reduce(std::vector<DamageRect>& rects, std::size_t keep) {
    // Each merge scans every pair, and on a tie the first pair in i, j order wins. The merged
    // rectangle may overlap others.
    while (rects.size() > keep) {
        std::size_t bi = 0, bj = 1;
        float best = INFINITY;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const float grow = unite(rects[i], rects[j]).area() - rects[i].area() - rects[j].area();
                if (grow < best) best = grow, bi = i, bj = j;
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

// Merges rectangles that overlap (or lie within `margin`) until none do.
void merge_overlapping(std::vector<DamageRect>& rects, float margin) {
    for (bool merged = true; merged;) {
        merged = false;
        // After each merge the scan starts over, since the grown rectangle may now reach ones
        // already passed; it ends after a pass that merges nothing.
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (overlap(rects[i], rects[j], margin)) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
}

}  // namespace

void drawn_triangles(const ImDrawData* data, std::vector<DrawnTriangle>& out) {
    out.clear();
    if (!data || !data->Valid) return;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vtx = list->VtxBuffer.Data;
        const ImDrawIdx* idx = list->IdxBuffer.Data;
        const auto vtx_count = static_cast<unsigned>(list->VtxBuffer.Size);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;  // this program draws none
            const DamageRect clip{cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w};
            if (clip.empty()) continue;
            // The texture and clip rectangle seed every triangle of the command, so the same
            // vertices under another texture or clip do not pair.
            std::uint64_t base = mix(0, std::uint64_t(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            base = mix(base, bits(clip.x0, clip.y0));
            base = mix(base, bits(clip.x1, clip.y1));
            for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
                const unsigned i0 = idx[cmd.IdxOffset + e] + cmd.VtxOffset;
                const unsigned i1 = idx[cmd.IdxOffset + e + 1] + cmd.VtxOffset;
                const unsigned i2 = idx[cmd.IdxOffset + e + 2] + cmd.VtxOffset;
                if (i0 >= vtx_count || i1 >= vtx_count || i2 >= vtx_count) continue;
                const ImDrawVert &a = vtx[i0], &b = vtx[i1], &c = vtx[i2];
                DamageRect r{std::max(std::min({a.pos.x, b.pos.x, c.pos.x}), clip.x0),
                             std::max(std::min({a.pos.y, b.pos.y, c.pos.y}), clip.y0),
                             std::min(std::max({a.pos.x, b.pos.x, c.pos.x}), clip.x1),
                             std::min(std::max({a.pos.y, b.pos.y, c.pos.y}), clip.y1)};
                if (r.empty()) continue;  // clipped away or flat: paints nothing
                out.push_back({vertex_digest(vertex_digest(vertex_digest(base, a), b), c), r});
            }
        }
    }
}

bool unpaired_bounds(const std::vector<DrawnTriangle>& before, const std::vector<DrawnTriangle>& after,
                     std::vector<DamageRect>& out) {
    out.clear();
    // How far ahead a skip is looked for: text inserted or removed within
    // a row, a badge that appears.
    constexpr std::size_t kLookahead = 24;
    const std::size_t n = before.size(), m = after.size();
    // A frame that changed almost wholly is repainted whole: past this the
    // search only costs time. The constant keeps a small frame (a still
    // screen with pulsing badges) from giving up on a few hundred triangles.
    const std::size_t give_up = std::max<std::size_t>(n, m) * 3 / 4 + 8192;
    std::size_t i = 0, j = 0;
    // Greedy in-order alignment: at a mismatch, the nearer of an insertion in after or a removal
    // from before within kLookahead is skipped, with an insertion winning a tie. Example: before A
    // B C, after A X Y B C: B meets X, after[j+2] is B, so X and Y go out.
    while (i < n && j < m) {
        if (before[i].digest == after[j].digest) {
            ++i, ++j;
            continue;
        }
        std::size_t skip_after = 0, skip_before = 0;
        for (std::size_t k = 1; k <= kLookahead; ++k) {
            if (j + k < m && after[j + k].digest == before[i].digest) {
                skip_after = k;
                break;
            }
            if (i + k < n && before[i + k].digest == after[j].digest) {
                skip_before = k;
                break;
            }
        }
        if (skip_after) {
            for (std::size_t k = 0; k < skip_after; ++k) out.push_back(after[j + k].bounds);
            j += skip_after;
        } else if (skip_before) {
            for (std::size_t k = 0; k < skip_before; ++k) out.push_back(before[i + k].bounds);
            i += skip_before;
        } else {
            // With no match near, both sides count as changed and the walk moves on.
            out.push_back(before[i++].bounds);
            out.push_back(after[j++].bounds);
        }
        if (out.size() > give_up) return false;
    }
    for (; i < n; ++i) out.push_back(before[i].bounds);
    for (; j < m; ++j) out.push_back(after[j].bounds);
    return out.size() <= give_up;
}

std::vector<DamageRect> gather_damage(const std::vector<DamageRect>& pieces, float scale, std::size_t max_rects) {
    // Pieces this close together are repainted as one: a pass costs more
    // than the few pixels between them.
    constexpr float kNear = 24;
    std::vector<DamageRect> rects;
    for (const DamageRect& p : pieces) {
        if (p.empty()) continue;
        if (!rects.empty() && overlap(rects.back(), p, kNear)) {
            rects.back() = unite(rects.back(), p);  // the common case: a run of glyphs
            continue;
        }
        rects.push_back(p);
        // This caps the working list so the quadratic merges stay small: with max_rects 4, the
        // 17th rectangle brings it to at most 8.
        if (rects.size() > 4 * max_rects) {
            merge_overlapping(rects, kNear);
            reduce(rects, 2 * max_rects);
        }
    }
    merge_overlapping(rects, kNear);
    reduce(rects, max_rects);
    if (!(scale > 0)) scale = 1;
    for (DamageRect& r : rects) {
        // Rounded outward in framebuffer pixels: at scale 2, x0 10.3 becomes 10.0 and x1 10.7
        // becomes 11.0.
        r.x0 = std::floor(r.x0 * scale) / scale;
        r.y0 = std::floor(r.y0 * scale) / scale;
        r.x1 = std::ceil(r.x1 * scale) / scale;
        r.y1 = std::ceil(r.y1 * scale) / scale;
    }
    // Grown to whole pixels, neighbours may touch again.
    merge_overlapping(rects, 0);
    return rects;
}

std::vector<DamageRect> FrameDamage::next(const ImDrawData* data) {
    drawn_triangles(data, current_);
    std::vector<DamageRect> pieces;
    const bool compared = have_last_ && unpaired_bounds(last_, current_, pieces);
    // The swap makes this frame the last one; the old vector becomes current_ and is cleared by
    // the next call.
    std::swap(last_, current_);
    have_last_ = true;
    // Null data still leaves an empty last frame, so every triangle of the next frame counts as
    // changed.
    if (!data) return {};
    if (!compared) {
        return {DamageRect{data->DisplayPos.x, data->DisplayPos.y, data->DisplayPos.x + data->DisplaySize.x,
                           data->DisplayPos.y + data->DisplaySize.y}};
    }
    return gather_damage(pieces, data->FramebufferScale.x, kMaxRects);
}

}  // namespace orvane
