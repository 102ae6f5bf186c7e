#include "terminal/view/block_glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvane::view {
namespace {

// Box drawing U+2500-U+257F: the weight of each arm, up, right, down, left:
// 0 none, 1 light, 2 heavy, 3 double. Dashes, arcs and diagonals are
// written as D (dashed), A (arc) and X (diagonal) and drawn on their own.
constexpr const char* kArms[128] = {
    "0101", "0202", "1010", "2020", "D", "D", "D", "D", "D", "D", "D", "D",  // 2500-250B
    "0110", "0210", "0120", "0220", "0011", "0012", "0021", "0022",          // 250C-2513
    "1100", "1200", "2100", "2200", "1001", "1002", "2001", "2002",          // 2514-251B
    "1110", "1210", "2110", "1120", "2120", "2210", "1220", "2220",          // 251C-2523
    "1011", "1012", "2011", "1021", "2021", "2012", "1022", "2022",          // 2524-252B
    "0111", "0112", "0211", "0212", "0121", "0122", "0221", "0222",          // 252C-2533
    "1101", "1102", "1201", "1202", "2101", "2102", "2201", "2202",          // 2534-253B
    "1111", "1112", "1211", "1212", "2111", "1121", "2121", "2112",          // 253C-2543
    "2211", "1122", "1221", "2212", "1222", "2122", "2221", "2222",          // 2544-254B
    "D", "D", "D", "D",                                                      // 254C-254F
    "0303", "3030", "0310", "0130", "0330", "0013", "0031", "0033",          // 2550-2557
    "1300", "3100", "3300", "1003", "3001", "3003", "1310", "3130",          // 2558-255F
    "3330", "1013", "3031", "3033", "0313", "0131", "0333", "1303",          // 2560-2567
    "3101", "3303", "1313", "3131", "3333",                                  // 2568-256C
    "A", "A", "A", "A", "X", "X", "X",                                       // 256D-2573
    "0001", "1000", "0100", "0010", "0002", "2000", "0200", "0020",          // 2574-257B
    "0201", "1020", "0102", "2010",                                          // 257C-257F
};

struct Cell {
    float l, t, r, b;  // whole pixels
    float light, heavy;
    float cx() const { return std::floor((l + r) / 2); }
    float cy() const { return std::floor((t + b) / 2); }
};

void rect(std::vector<BlockShape>& out, float x0, float y0, float x1, float y1, float alpha = 1) {
    if (x1 > x0 && y1 > y0) out.push_back({ImVec2(x0, y0), ImVec2(x1, y1), alpha, 0});
}

float thickness(const Cell& c, int weight) { return weight == 2 ? c.heavy : c.light; }

// A band of width th centred on the pixel line at centre: [start, start + th).
float band(float centre, float th) { return centre - std::floor(th / 2); }

void arms(const Cell& c, const char* w, std::vector<BlockShape>& out) {
    const int up = w[0] - '0', right = w[1] - '0', down = w[2] - '0', left = w[3] - '0';
    const float t = c.light;
    const float cx = c.cx(), cy = c.cy();
    // The centre square every arm reaches across, so that corners close.
    float big = 0;
    for (int k : {up, right, down, left}) big = std::max(big, k == 3 ? 3 * t : k ? thickness(c, k) : 0);
    const float sx0 = band(cx, big), sx1 = sx0 + big, sy0 = band(cy, big), sy1 = sy0 + big;
    // A double arm's two strokes sit a light stroke apart on either side of the centre.
    const float nx0 = band(cx, 3 * t), fx0 = nx0 + 2 * t;  // left and right stroke of a vertical double
    const float ny0 = band(cy, 3 * t), fy0 = ny0 + 2 * t;  // upper and lower stroke of a horizontal double
    // A stroke on the side of a perpendicular arm stops where that arm's strokes begin.
    const float in_up = ny0 + t, in_down = fy0, in_left = nx0 + t, in_right = fx0;

    if (up == 3) {
        rect(out, nx0, c.t, nx0 + t, left ? in_up : sy1);
        rect(out, fx0, c.t, fx0 + t, right ? in_up : sy1);
    } else if (up) {
        const float th = thickness(c, up), x0 = band(cx, th);
        rect(out, x0, c.t, x0 + th, sy1);
    }
    if (down == 3) {
        rect(out, nx0, left ? in_down : sy0, nx0 + t, c.b);
        rect(out, fx0, right ? in_down : sy0, fx0 + t, c.b);
    } else if (down) {
        const float th = thickness(c, down), x0 = band(cx, th);
        rect(out, x0, sy0, x0 + th, c.b);
    }
    if (left == 3) {
        rect(out, c.l, ny0, up ? in_left : sx1, ny0 + t);
        rect(out, c.l, fy0, down ? in_left : sx1, fy0 + t);
    } else if (left) {
        const float th = thickness(c, left), y0 = band(cy, th);
        rect(out, c.l, y0, sx1, y0 + th);
    }
    if (right == 3) {
        rect(out, up ? in_right : sx0, ny0, c.r, ny0 + t);
        rect(out, down ? in_right : sx0, fy0, c.r, fy0 + t);
    } else if (right) {
        const float th = thickness(c, right), y0 = band(cy, th);
        rect(out, sx0, y0, c.r, y0 + th);
    }
}

void dashes(const Cell& c, char32_t ch, std::vector<BlockShape>& out) {
    // 2504-250B: triple and quadruple dashes; 254C-254F: double dashes.
    const unsigned k = ch >= 0x254c ? ch - 0x254c : ch - 0x2504;
    const int n = ch >= 0x254c ? 2 : k < 4 ? 3 : 4;
    const bool heavy = k % 2 == 1, vertical = (k / 2) % 2 == 1;
    const float th = heavy ? c.heavy : c.light;
    const float len = vertical ? c.b - c.t : c.r - c.l;
    for (int i = 0; i < n; ++i) {
        const float a = std::round(len * float(i) / float(n)), e = std::round(len * (float(i) + 0.6f) / float(n));
        if (vertical) {
            const float x0 = band(c.cx(), th);
            rect(out, x0, c.t + a, x0 + th, c.t + e);
        } else {
            const float y0 = band(c.cy(), th);
            rect(out, c.l + a, y0, c.l + e, y0 + th);
        }
    }
}

void line(std::vector<BlockShape>& out, ImVec2 a, ImVec2 b, float width) { out.push_back({a, b, 1, width}); }

void arc(const Cell& c, char32_t ch, std::vector<BlockShape>& out) {
    // 256D down-right, 256E down-left, 256F up-left, 2570 up-right.
    const float t = c.light;
    const float x = c.cx() + t / 2, y = c.cy() + t / 2;  // centre of the light strokes
    const float sx = (ch == 0x256d || ch == 0x2570) ? 1.0f : -1.0f;
    const float sy = (ch == 0x256d || ch == 0x256e) ? 1.0f : -1.0f;
    const float r = std::max(1.0f, std::min(c.r - c.l, c.b - c.t) / 2 - t);
    const float ex = sx > 0 ? c.r : c.l, ey = sy > 0 ? c.b : c.t;
    // Straight strokes from the edges to where the quarter circle starts.
    line(out, ImVec2(x, ey), ImVec2(x, y + sy * r), t);
    line(out, ImVec2(x + sx * r, y), ImVec2(ex, y), t);
    constexpr int kSteps = 8;
    ImVec2 prev(x, y + sy * r);
    for (int i = 1; i <= kSteps; ++i) {
        const float a = float(i) / kSteps * 1.5707963f;
        const ImVec2 p(x + sx * r * (1 - std::cos(a)), y + sy * r * (1 - std::sin(a)));
        line(out, prev, p, t);
        prev = p;
    }
}

void block(const Cell& c, char32_t ch, std::vector<BlockShape>& out) {
    const float w = c.r - c.l, h = c.b - c.t;
    const auto fx = [&](int eighths) { return c.l + std::round(w * float(eighths) / 8); };
    const auto fy = [&](int eighths) { return c.t + std::round(h * float(eighths) / 8); };
    if (ch == 0x2580) return rect(out, c.l, c.t, c.r, fy(4));
    if (ch >= 0x2581 && ch <= 0x2588) return rect(out, c.l, fy(8 - int(ch - 0x2580)), c.r, c.b);
    if (ch >= 0x2589 && ch <= 0x258f) return rect(out, c.l, c.t, fx(8 - int(ch - 0x2588)), c.b);
    if (ch == 0x2590) return rect(out, fx(4), c.t, c.r, c.b);
    if (ch >= 0x2591 && ch <= 0x2593) return rect(out, c.l, c.t, c.r, c.b, 0.25f * float(ch - 0x2590));
    if (ch == 0x2594) return rect(out, c.l, c.t, c.r, fy(1));
    if (ch == 0x2595) return rect(out, fx(7), c.t, c.r, c.b);
    // Quadrants 2596-259F: bits upper-left, upper-right, lower-left, lower-right.
    static constexpr std::uint8_t kQuadrants[10] = {4, 8, 1, 13, 9, 7, 11, 2, 6, 14};
    const std::uint8_t q = kQuadrants[ch - 0x2596];
    const float mx = fx(4), my = fy(4);
    if (q & 1) rect(out, c.l, c.t, mx, my);
    if (q & 2) rect(out, mx, c.t, c.r, my);
    if (q & 4) rect(out, c.l, my, mx, c.b);
    if (q & 8) rect(out, mx, my, c.r, c.b);
}

void braille(const Cell& c, char32_t ch, std::vector<BlockShape>& out) {
    const unsigned bits = ch - 0x2800;
    // Dots 1-3 and 7 down the left column, 4-6 and 8 down the right.
    static constexpr int kCol[8] = {0, 0, 0, 1, 1, 1, 0, 1};
    static constexpr int kRow[8] = {0, 1, 2, 0, 1, 2, 3, 3};
    const float w = c.r - c.l, h = c.b - c.t;
    const float dot = std::max(1.0f, std::round(std::min(w / 4, h / 8)));
    for (int i = 0; i < 8; ++i) {
        if (!(bits & (1u << i))) continue;
        const float x = c.l + std::round(w * (0.25f + 0.5f * float(kCol[i])) - dot / 2);
        const float y = c.t + std::round(h * (0.125f + 0.25f * float(kRow[i])) - dot / 2);
        rect(out, x, y, x + dot, y + dot);
    }
}

}  // namespace

void block_glyph_shapes(char32_t ch, float x, float y, float w, float h, std::vector<BlockShape>& out) {
    if (!is_block_glyph(ch)) return;
    Cell c{std::round(x), std::round(y), std::round(x + w), std::round(y + h), 1, 2};
    if (c.r <= c.l) c.r = c.l + 1;
    if (c.b <= c.t) c.b = c.t + 1;
    c.light = std::max(1.0f, std::round(std::min(c.r - c.l, c.b - c.t) / 8));
    c.heavy = 2 * c.light;
    if (ch >= 0x2800) return braille(c, ch, out);
    if (ch >= 0x2580) return block(c, ch, out);
    const char* a = kArms[ch - 0x2500];
    switch (a[0]) {
        case 'D': return dashes(c, ch, out);
        case 'A': return arc(c, ch, out);
        case 'X':
            if (ch != 0x2572) line(out, ImVec2(c.r, c.t), ImVec2(c.l, c.b), c.light);
            if (ch != 0x2571) line(out, ImVec2(c.l, c.t), ImVec2(c.r, c.b), c.light);
            return;
        default: return arms(c, a, out);
    }
}

}  // namespace orvane::view
