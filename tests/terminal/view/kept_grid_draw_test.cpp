/*
 * Tests that KeptGridDraw records what a painter adds to one ImDrawList between begin and end,
 * then replays it into another list that already holds other drawing, and that same_painting
 * notices a change to any single painter input. The helpers read triangles back through each
 * command's offsets and find the cleared-fill callback's data. This lets the checks compare what a
 * renderer would actually draw rather than raw buffer positions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "support/headless_gui.h"
#include "terminal/view/kept_grid_draw.h"

using namespace orvane;
using namespace orvane::view;

namespace {

// The corners of every triangle of the commands [from, to) of a list, as
// the renderer would read them through each command's offsets.
std::vector<float> corners(const ImDrawList& l, int from, int to) {
    std::vector<float> out;
    for (int c = from; c < to; ++c) {
        const ImDrawCmd& cmd = l.CmdBuffer[c];
        for (unsigned e = 0; e < cmd.ElemCount; ++e) {
            // Indices are read starting at the command's IdxOffset and resolved against its
            // VtxOffset. A replay placed at other buffer positions therefore still yields the same
            // corners.
            const ImDrawVert& v = l.VtxBuffer[int(cmd.VtxOffset + l.IdxBuffer[int(cmd.IdxOffset + e)])];
            // Each corner gives three floats: x, y and the packed colour. One vertex is 3 floats
            // and one rectangle is 6 corners, so a lone rectangle yields 18.
            out.insert(out.end(), {v.pos.x, v.pos.y, float(v.col)});
        }
    }
    return out;
}

// Returns the data of the first command in [from, to) whose callback is the cleared-fill one, or
// nullptr if there is none.
const ClearedFill* fill_of(const ImDrawList& l, int from, int to) {
    for (int c = from; c < to; ++c)
        if (l.CmdBuffer[c].UserCallback == cleared_fill_callback())
            return static_cast<const ClearedFill*>(l.CmdBuffer[c].UserCallbackData);
    return nullptr;
}

TEST(KeptGridDraw, ReplaysWhatWasRecordedAfterOtherDrawingWithoutSharingItsCommands) {
    test::HeadlessGui gui;
    // Set before asking usable(), which this test requires to be true.
    gui.io().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ASSERT_TRUE(KeptGridDraw::usable());
    ImDrawListSharedData* shared = ImGui::GetDrawListSharedData();
    GridPaint paint;
    PaintParams params;
    params.palette = &current_palette();
    KeptGridDraw kept;

    ImDrawList a(shared);
    a._ResetForNewFrame();
    a.PushClipRect(ImVec2(0, 0), ImVec2(500, 500));
    a.AddRectFilled(ImVec2(1, 1), ImVec2(3, 3), IM_COL32(1, 2, 3, 255));
    kept.begin(&a);
    // The recording begins at the command that is current once begin has run.
    const int rec_from = a.CmdBuffer.Size - 1;
    const ClearedFill big{ImVec2(0, 0), ImVec2(400, 400), Rgba{10, 20, 30, 255}};
    {
        ImGuiPainter p(&a, fonts::glyph_cache(), 1);
        // The first fill is expected to become a ClearedFill callback command rather than
        // triangles; fill_of looks for it after the replay.
        p.fill_rect(big.min, big.max, big.color, 0);  // cleared, not drawn
        p.fill_rect(ImVec2(10, 10), ImVec2(20, 20), Rgba{200, 0, 0, 255}, 0);
        p.fill_rect(ImVec2(30, 10), ImVec2(40, 20), Rgba{0, 200, 0, 255}, 0);
        p.flush();
    }
    // The 7 and 1 are the values that shows is later given. Changing either one is expected to
    // make shows return false.
    kept.end(&a, paint, params, 7, 1);
    const int rec_to = a.CmdBuffer.Size - 1;  // the fresh command after the recording
    a.AddRectFilled(ImVec2(50, 50), ImVec2(60, 60), IM_COL32(9, 9, 9, 255));
    const std::vector<float> recorded = corners(a, rec_from, rec_to);
    ASSERT_FALSE(recorded.empty());
    // What followed the recording has a command of its own.
    EXPECT_EQ(corners(a, rec_to, a.CmdBuffer.Size).size(), 6u * 3);

    ImDrawList b(shared);
    b._ResetForNewFrame();
    b.PushClipRect(ImVec2(0, 0), ImVec2(500, 500));
    // Five rectangles fill b's buffers first, so the replay lands at vertex and index positions
    // different from a's. The check below counts them: 5 * 6 corners * 3 floats.
    for (int i = 0; i < 5; ++i) b.AddRectFilled(ImVec2(float(i), 0), ImVec2(float(i) + 1, 1), IM_COL32(4, 4, 4, 255));
    const int before = b.CmdBuffer.Size - 1;
    ASSERT_TRUE(kept.shows(paint, params, 7, 1));
    kept.replay(&b);
    const int after = b.CmdBuffer.Size - 1;
    b.AddRectFilled(ImVec2(70, 70), ImVec2(80, 80), IM_COL32(8, 8, 8, 255));

    // Matching corners despite the shifted offsets show that replay adjusts each command's offsets
    // instead of sharing a's commands.
    EXPECT_EQ(corners(b, before + 1, after), recorded);
    EXPECT_EQ(corners(b, after, b.CmdBuffer.Size).size(), 6u * 3);
    EXPECT_EQ(corners(b, 0, before + 1).size(), 5u * 6 * 3);
    // The clear's data is the list's own copy, alive after the frame that made it.
    a._ResetForNewFrame();
    const ClearedFill* f = fill_of(b, before + 1, after);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->color, big.color);
    EXPECT_EQ(f->max.x, big.max.x);
    // Other glyphs or another scale are another picture.
    EXPECT_FALSE(kept.shows(paint, params, 8, 1));
    EXPECT_FALSE(kept.shows(paint, params, 7, 2));
}

TEST(KeptGridDraw, TheSamePaintingIsEveryInputOfThePainterAlike) {
    GridPaint base;
    base.runs.push_back(TextRun{ImVec2(8, 8), 0, 2, 2, Rgba{1, 2, 3, 255}});
    base.chars = {U'a', U'b'};
    base.char_cell = {0, 1};
    base.backgrounds.push_back(BackgroundRect{8, 8, 24, 25, Rgba{5, 5, 5, 255}});
    const Palette palette = current_palette();
    PaintParams params;
    params.palette = &palette;
    params.rect_min = ImVec2(0, 0);
    params.rect_max = ImVec2(300, 200);
    // A copy with the same parameters must compare equal. That is why each case below can change
    // exactly one input and expect a difference.
    EXPECT_TRUE(same_painting(base, params, GridPaint(base), params));

    Palette other_palette = palette;
    other_palette.accent = Rgba{9, 9, 9, 255};
    struct Case {
        const char* what;
        std::function<void(GridPaint&, PaintParams&)> change;
    };
    const Case cases[] = {
        {"a run's colour", [](GridPaint& g, PaintParams&) { g.runs[0].color = Rgba{3, 2, 1, 255}; }},
        {"a character", [](GridPaint& g, PaintParams&) { g.chars[1] = U'c'; }},
        {"a background", [](GridPaint& g, PaintParams&) { g.backgrounds[0].right = 32; }},
        {"the cursor", [](GridPaint& g, PaintParams&) { g.cursor.point.column = 3; }},
        {"the cursor shown", [](GridPaint& g, PaintParams&) { g.modes.show_cursor = false; }},
        {"unsent input", [](GridPaint& g, PaintParams&) { g.unsent_chars = 1; }},
        {"the shell ended", [](GridPaint& g, PaintParams&) { g.running = false; }},
        {"scrolled", [](GridPaint& g, PaintParams&) { g.display_offset = 1; }},
        {"focus", [](GridPaint&, PaintParams& p) { p.window_focused = false; }},
        {"opacity", [](GridPaint&, PaintParams& p) { p.background_opacity = 0.5f; }},
        {"the view's size", [](GridPaint&, PaintParams& p) { p.rect_max.x = 301; }},
        {"the font size", [](GridPaint&, PaintParams& p) { p.font_size = 15; }},
        {"a palette colour", [&](GridPaint&, PaintParams& p) { p.palette = &other_palette; }},
    };
    // Every case starts from fresh copies of base and params, so the changes never add up across
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridPaint g = base;
        PaintParams p = params;
        c.change(g, p);
        EXPECT_FALSE(same_painting(base, params, g, p));
    }
}

}  // namespace
