/*
 * Tests the grid painter: a Processor feeds bytes into a 10×3 Terminal, collect_grid gathers its
 * cells into a GridPaint, and paint_grid replays that onto a RecordingPainter whose ops are
 * checked. collect_grid must run first, and unsent_chars, running or display_offset are set on the
 * GridPaint between the two calls. The origin is (8, 8) with cells 10 wide and 20 high, so column
 * c starts at x 8 + 10c and row r at y 8 + 20r. Most tests hide the cursor first so it adds no op.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "recording_painter.h"
#include "terminal/engine/processor.h"
#include "terminal/view/grid_paint.h"

using namespace orvane;
using namespace orvane::view;
using orvane::view::testing::Op;
using orvane::view::testing::RecordingPainter;

namespace {

const Palette& neon() { return palettes[0]; }

// Palette colours for the named and indexed colours, the cell's own for RGB.
Rgba test_resolve(term::Color c, const term::ColorTable&) {
    const Palette& p = neon();
    if (c.is_rgb()) return Rgba{c.as_rgb().r, c.as_rgb().g, c.as_rgb().b, 255};
    // Indexes below 16 come from the palette's ansi table and higher ones from xterm_color.
    if (c.is_indexed()) return c.as_index() < 16 ? p.ansi[c.as_index()] : xterm_color(c.as_index());
    switch (c.as_named()) {
        case term::NamedColor::Foreground: return p.foreground;
        case term::NamedColor::Background: return p.background;
        // Named colours other than foreground and background fold into ansi by their low four
        // bits.
        default: return p.ansi[static_cast<std::size_t>(c.as_named()) & 15];
    }
}

// Positions are compared within a thousandth of a point.
bool near(ImVec2 a, float x, float y) { return std::fabs(a.x - x) < 1e-3 && std::fabs(a.y - y) < 1e-3; }

class GridPaintTest : public ::testing::Test {
protected:
    term::Terminal term{term::Dimensions{10, 3}, 100};
    term::Processor proc;
    GridPaint paint;
    PaintParams params;
    RecordingPainter painter;

    void SetUp() override {
        params.rect_min = ImVec2(0, 0);
        params.rect_max = ImVec2(116, 76);
        // The 116×76 view leaves room to the right of and below the 100×60 grid, which ends at
        // (108, 68).
        params.geometry = GridGeometry{ImVec2(8, 8), 10, 20};
        params.palette = &neon();
        params.background_opacity = 0.8f;
        params.font_size = 14;
    }
    void feed(std::string_view bytes) { proc.advance(term, bytes); }
    // Collects and paints with the cursor hidden unless a test shows it.
    void run() {
        collect_grid(term, params.geometry, neon(), test_resolve, paint);
        paint_grid(painter, paint, params);
    }
};

}  // namespace

TEST_F(GridPaintTest, DefaultTextIsOneTrimmedShapeWithoutBackground) {
    // The blanks after "ab" add no text and the default background adds no fill, so only one op
    // remains.
    feed("\x1b[?25lab");
    run();
    ASSERT_EQ(painter.ops.size(), 1u);
    const Op& t = painter.ops[0];
    EXPECT_EQ(t.kind, Op::GridText);
    EXPECT_EQ(t.text, "ab");
    EXPECT_TRUE(near(t.a, 8, 8));
    EXPECT_EQ(t.color, neon().foreground);
    EXPECT_EQ(t.family, fonts::Family::Monospace);
    EXPECT_EQ(t.size, 14);
}

// Every channel, alpha included, is scaled by the opacity clamped to 0..1: 0.8 turns {10, 10, 20,
// 255} into {8, 8, 16, 204}. 1.5 and NaN give full strength, and −1 gives nothing.
TEST_F(GridPaintTest, ViewBackgroundOpacity) {
    struct Case {
        float opacity;
        Rgba fill;
    } cases[] = {
        {0.8f, Rgba{8, 8, 16, 204}},
        {1.5f, Rgba{10, 10, 20, 255}},
        {-1.0f, Rgba{0, 0, 0, 0}},
        {std::nanf(""), Rgba{10, 10, 20, 255}},
    };
    for (const auto& c : cases) {
        RecordingPainter p;
        params.background_opacity = c.opacity;
        paint_view_background(p, params);
        ASSERT_EQ(p.ops.size(), 1u);
        EXPECT_EQ(p.ops[0].color, c.fill) << c.opacity;
        EXPECT_TRUE(near(p.ops[0].b, 116, 76));
    }
}

// The red back under "ab" merges into one fill from (8, 8) to (28, 28), scaled by the view
// opacity. Style changes split text runs, so the bold c starts its own run at x 28.
TEST_F(GridPaintTest, ColoursMergeIntoRectanglesAndRunsSplitOnColourAndStyle) {
    // Red background over "ab", then a bold c, then plain d.
    feed("\x1b[?25l\x1b[41mab\x1b[0m\x1b[1mc\x1b[0md");
    run();
    auto fills = painter.of(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(near(fills[0].a, 8, 8));
    EXPECT_TRUE(near(fills[0].b, 28, 28));
    EXPECT_EQ(fills[0].color, scaled(neon().ansi[1], 0.8f));
    auto texts = painter.of(Op::GridText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "ab");
    EXPECT_EQ(texts[1].text, "c");
    EXPECT_EQ(texts[1].family, fonts::Family::MonoBold);
    EXPECT_TRUE(near(texts[1].a, 28, 8));
    EXPECT_EQ(texts[2].text, "d");
    EXPECT_EQ(texts[2].family, fonts::Family::Monospace);
}

// Inverse makes the cell's back the foreground, which adds a fill and draws its text in the
// background colour. Dim scales every channel, alpha included, by 0.66, so alpha becomes 168.
// Hidden text takes the back colour.
TEST_F(GridPaintTest, InverseDimAndHidden) {
    feed("\x1b[?25l\x1b[7mi\x1b[0m\x1b[2md\x1b[0m\x1b[8mh\x1b[0m");
    run();
    auto fills = painter.of(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);  // the inverse cell's back is the foreground
    EXPECT_EQ(fills[0].color, scaled(neon().foreground, 0.8f));
    auto texts = painter.of(Op::GridText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].color, neon().background);
    EXPECT_EQ(texts[1].color, (Rgba{150, 152, 168, 168}));  // foreground × 0.66, alpha too
    EXPECT_EQ(texts[2].color, neon().background);          // hidden: the back colour
}

// The selection spans columns 0 to 2, ending at x 38, and its fill is the selection colour halved,
// not the 0.8 opacity. The hidden h keeps the back colour, which shows against the highlight.
TEST_F(GridPaintTest, SelectionIgnoresOpacityAndKeepsTextColours) {
    feed("\x1b[?25lab\x1b[8mh");
    term.start_selection(term::SelectionType::Simple, term::Point{0, 0}, term::Side::Left);
    term.update_selection(term::Point{0, 2}, term::Side::Right);
    run();
    auto fills = painter.of(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, (Rgba{0, 76, 110, 128}));  // selection × 0.5, not × opacity
    EXPECT_TRUE(near(fills[0].b, 38, 28));
    auto texts = painter.of(Op::GridText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].color, neon().foreground);
    EXPECT_EQ(texts[1].color, neon().background);  // hidden text shows on the highlight
}

// The wide character forms one run two cells (20 points) wide with cell_cells 2, so x lands in
// column 2 at x 28.
TEST_F(GridPaintTest, WideCharacterHasItsOwnTwoCellRun) {
    feed("\x1b[?25l\x1b[41m中\x1b[0mx");
    run();
    auto fills = painter.of(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(near(fills[0].a, 8, 8));
    EXPECT_TRUE(near(fills[0].b, 28, 28));
    auto texts = painter.of(Op::GridText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "中");
    EXPECT_EQ(texts[0].cell_cells, 2);
    EXPECT_EQ(texts[1].text, "x");
    EXPECT_TRUE(near(texts[1].a, 28, 8));
}

// Underlined blanks draw their line without any text, at 26.5, 1.5 above the row's bottom at 28.
// The strikeout through z spans column 2 at y 19.
TEST_F(GridPaintTest, LinesOfUnderlinedBlanksAndStrikeout) {
    feed("\x1b[?25l\x1b[4m  \x1b[0m\x1b[9mz");
    run();
    EXPECT_TRUE(painter.of(Op::GridText).size() == 1u && painter.of(Op::GridText)[0].text == "z");
    auto lines = painter.of(Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(near(lines[0].a, 8, 26.5f));
    EXPECT_TRUE(near(lines[0].b, 28, 26.5f));
    EXPECT_TRUE(near(lines[1].a, 28, 19));
    EXPECT_TRUE(near(lines[1].b, 38, 19));
    EXPECT_EQ(lines[1].extra, 1);
}

// The cursor after x stands in column 1, x 18 to 28, and is always the last op. Focused cases fill
// the whole cell with accent × 0.7, its bottom two points or its left two. Unfocused, each shape
// becomes a stroked outline of the whole cell.
TEST_F(GridPaintTest, CursorShapesAndTheUnfocusedOutline) {
    struct Case {
        const char* shape;
        bool focused;
        Op::Kind kind;
        ImVec2 a, b;
        Rgba color;
    } cases[] = {
        {"\x1b[2 q", true, Op::Fill, {18, 8}, {28, 28}, scaled(neon().accent, 0.7f)},
        {"\x1b[4 q", true, Op::Fill, {18, 26}, {28, 28}, neon().accent},
        {"\x1b[6 q", true, Op::Fill, {18, 8}, {20, 28}, neon().accent},
        {"\x1b[2 q", false, Op::Stroke, {18, 8}, {28, 28}, neon().accent},
        {"\x1b[6 q", false, Op::Stroke, {18, 8}, {28, 28}, neon().accent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shape + 2) + (c.focused ? " focused" : " unfocused"));
        term::Terminal t{term::Dimensions{10, 3}, 100};
        term::Processor p;
        p.advance(t, std::string(c.shape) + "x");
        params.window_focused = c.focused;
        RecordingPainter rec;
        collect_grid(t, params.geometry, neon(), test_resolve, paint);
        paint_grid(rec, paint, params);
        ASSERT_FALSE(rec.ops.empty());
        const Op& cur = rec.ops.back();
        EXPECT_EQ(cur.kind, c.kind);
        EXPECT_TRUE(near(cur.a, c.a.x, c.a.y));
        EXPECT_TRUE(near(cur.b, c.b.x, c.b.y));
        EXPECT_EQ(cur.color, c.color);
    }
}

// Two unsent characters add six fills: the cursor row's highlight across the full view width and
// its 3-point left bar, a strip at the view's bottom with its line at y 74, the pill, and the
// cursor last.
TEST_F(GridPaintTest, UnsentInputMarker) {
    feed("ab");
    collect_grid(term, params.geometry, neon(), test_resolve, paint);
    paint.unsent_chars = 2;
    paint_grid(painter, paint, params);
    auto fills = painter.of(Op::Fill);
    // Row highlight and its left bar, bottom strip and line, the pill, then the cursor.
    ASSERT_EQ(fills.size(), 6u);
    EXPECT_EQ(fills[0].color, (Rgba{26, 20, 0, 26}));
    EXPECT_TRUE(near(fills[0].a, 0, 8));
    EXPECT_TRUE(near(fills[0].b, 116, 28));
    EXPECT_TRUE(near(fills[1].b, 3, 28));
    EXPECT_EQ(fills[2].color, (Rgba{31, 24, 0, 31}));
    EXPECT_TRUE(near(fills[2].a, 0, 71));
    EXPECT_TRUE(near(fills[2].b, 116, 79));
    EXPECT_TRUE(near(fills[3].a, 0, 74));
    EXPECT_EQ(fills[3].color, kUnsentAmber);
    EXPECT_EQ(fills[4].color.a, 230);
    EXPECT_EQ(fills[4].extra, 4);
    auto texts = painter.of(Op::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "✎ not sent · Enter");
    EXPECT_EQ(texts[0].family, fonts::Family::Proportional);
    EXPECT_EQ(texts[0].size, 11);
    // 18 characters of 6 points: t = (116, 76) − (108, 12) − (12, 8).
    EXPECT_TRUE(near(texts[0].a, -4, 56));
    // The pill reaches 6 points beyond the label sideways and 2 vertically: from (−4 − 6, 56 − 2)
    // to (−4 + 108 + 6, 56 + 12 + 2).
    EXPECT_TRUE(near(fills[4].a, -10, 54));
    EXPECT_TRUE(near(fills[4].b, 110, 70));

    // With the cursor turned off only the strip and the pill show.
    RecordingPainter off;
    // Hiding the cursor also drops the row highlight and its bar, leaving three fills.
    feed("\x1b[?25l");
    collect_grid(term, params.geometry, neon(), test_resolve, paint);
    paint.unsent_chars = 2;
    paint_grid(off, paint, params);
    EXPECT_EQ(off.of(Op::Fill).size(), 3u);
}

// With running false only the note is painted. "process exited" is 14 characters, 84 points, so it
// is centred at x 58 − 42 and sits 16 points above the bottom under its 12-point height.
TEST_F(GridPaintTest, ProcessExitedNote) {
    feed("\x1b[?25l");
    collect_grid(term, params.geometry, neon(), test_resolve, paint);
    paint.running = false;
    paint.unsent_chars = 5;  // no marker once the shell has ended
    paint_grid(painter, paint, params);
    ASSERT_EQ(painter.ops.size(), 1u);
    const Op& t = painter.ops[0];
    EXPECT_EQ(t.text, "process exited");
    EXPECT_EQ(t.color, neon().muted);
    EXPECT_EQ(t.size, 12);
    EXPECT_TRUE(near(t.a, 58 - 42, 76 - 16 - 12));
}

// Four lines in three rows push "one" into history, and scrolling back one row shows one to three.
TEST_F(GridPaintTest, ScrolledBackRowsComeFromHistory) {
    feed("\x1b[?25lone\r\ntwo\r\nthree\r\nfour");
    term.scroll_display(1);
    run();
    auto texts = painter.of(Op::GridText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "one");
    EXPECT_EQ(texts[2].text, "three");
}

TEST_F(GridPaintTest, DoubleSizeLinesPaintTwiceAsWide) {
    // cw 10, ch 20, origin (8, 8): a double-width row's cells are 20 wide.
    feed("\x1b[?25l\x1b#6\x1b[41m" "ab\x1b[0m\r\n\x1b#3xy\r\n\x1b#4z");
    // A double-width row doubles each cell, so the red back under "ab" runs from x 8 to 48.
    // Double-height halves carry their line size on the text op, and the bottom half in row 2
    // starts at y 8 + 2 × 20 = 48.
    run();
    auto fills = painter.of(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(near(fills[0].a, 8, 8));
    EXPECT_TRUE(near(fills[0].b, 48, 28));
    auto texts = painter.of(Op::GridText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].line, term::LineSize::DoubleWidth);
    EXPECT_EQ(texts[0].cell_width, 20);
    EXPECT_EQ(texts[1].line, term::LineSize::DoubleHeightTop);
    EXPECT_EQ(texts[2].line, term::LineSize::DoubleHeightBottom);
    EXPECT_TRUE(near(texts[2].a, 8, 48));
    // The cursor stands in the second doubled cell of its row.
    painter.ops.clear();
    // After z the cursor is in column 1 of row 2, so on the doubled row it spans x 28 to 48 and y
    // 48 to 68.
    feed("\x1b[?25h");
    run();
    bool found = false;
    for (const auto& f : painter.of(Op::Fill))
        found |= near(f.a, 28, 48) && near(f.b, 48, 68) && f.color == scaled(neon().accent, 0.7f);
    EXPECT_TRUE(found);
}

// Reverse video draws default text in the background colour, while an indexed red keeps its own
// colour.
TEST_F(GridPaintTest, ReverseVideoSwapsTheDefaultColoursOnly) {
    feed("\x1b[?25l\x1b[?5ha\x1b[31mb");
    run();
    auto texts = painter.of(Op::GridText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].color, neon().background);
    EXPECT_EQ(texts[1].color, neon().ansi[1]);
    // The view is filled with the foreground; cells on it add no rectangles.
    painter.ops.clear();
    // The caller copies reverse_video from the collected modes. The view is then filled with the
    // foreground at the view opacity, and the default-coloured cells add no fill of their own.
    params.reverse_video = paint.modes.reverse_video;
    paint_view_background(painter, params);
    paint_grid(painter, paint, params);
    auto fills = painter.of(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, scaled(neon().foreground, 0.8f));
}

TEST_F(GridPaintTest, BlockGlyphsAreShapesAndTheRestIsText) {
    // The two block characters are filled in the text colour and leave the run, so a and b still
    // form one run, "ab".
    feed("\x1b[?25l\x1b[32ma\u2588\u2580b");
    run();
    auto texts = painter.of(Op::GridText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "ab");
    auto fills = painter.of(Op::Fill);
    ASSERT_EQ(fills.size(), 2u);
    // Full block over cell 1, upper half over cell 2, whole pixels.
    EXPECT_TRUE(near(fills[0].a, 18, 8) && near(fills[0].b, 28, 28));
    EXPECT_TRUE(near(fills[1].a, 28, 8) && near(fills[1].b, 38, 18));
    EXPECT_EQ(fills[0].color, neon().ansi[2]);
}

// The input method composes where the cursor stands: its cell's corner,
// doubled columns on a double-width row, rows moved by the scrolled-back view.
TEST_F(GridPaintTest, InputMethodPointIsTheCursorCell) {
    feed("ab\r\ncd");
    collect_grid(term, params.geometry, neon(), test_resolve, paint);
    // After "cd" the cursor stands in column 2 of row 1: (8 + 2 × 10, 8 + 1 × 20).
    EXPECT_TRUE(near(cursor_cell_origin(paint, params.geometry), 8 + 2 * 10, 8 + 1 * 20));
    // A display offset of 1 moves the cursor's cell one row down on screen.
    paint.display_offset = 1;
    EXPECT_TRUE(near(cursor_cell_origin(paint, params.geometry), 8 + 2 * 10, 8 + 2 * 20));
    // A double-width row doubles the column step to 20, moving x to 48.
    feed("\x1b#6");
    collect_grid(term, params.geometry, neon(), test_resolve, paint);
    EXPECT_TRUE(near(cursor_cell_origin(paint, params.geometry), 8 + 2 * 20, 8 + 1 * 20));
}
