// The display scale: what is measured in pixels and what in points at 96,
// 144 and 192 dpi.
#include <gtest/gtest.h>

#include <cmath>

#include "support/system_faces.h"
#include "terminal/fonts/display_scale.h"
#include "terminal/fonts/setup_fonts.h"

using namespace orvane::fonts;

TEST(DisplayScale, WindowSizesAndPointerInPointsAtEachScale) {
    struct Case {
        float scale;
        int min_w, min_h;  // the window's minimum of 520 by 300 points, in pixels
    } cases[] = {{1.0f, 520, 300}, {1.5f, 780, 450}, {2.0f, 1040, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(to_pixels(520, c.scale), c.min_w);
        EXPECT_EQ(to_pixels(300, c.scale), c.min_h);
        // The toolkit's display as the backend measured it: 1280 by 780
        // points' worth of pixels, the pointer at (300, 150) points.
        ImGuiContext* ctx = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280 * c.scale, 780 * c.scale);
        io.DisplayFramebufferScale = ImVec2(1, 1);
        io.MousePos = ImVec2(300 * c.scale, 150 * c.scale);
        measure_in_points(io, c.scale);
        EXPECT_FLOAT_EQ(io.DisplaySize.x, 1280);
        EXPECT_FLOAT_EQ(io.DisplaySize.y, 780);
        EXPECT_FLOAT_EQ(io.DisplayFramebufferScale.x, c.scale);
        EXPECT_FLOAT_EQ(io.MousePos.x, 300);
        EXPECT_FLOAT_EQ(io.MousePos.y, 150);
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);  // no pointer stays none
        measure_in_points(io, c.scale);
        EXPECT_EQ(io.MousePos.x, -FLT_MAX);
        ImGui::DestroyContext(ctx);
        // A glyph position lands on a whole pixel.
        const float snapped = snap_to_pixel(10.4f, c.scale) * c.scale;
        EXPECT_FLOAT_EQ(snapped, std::round(snapped));
    }
    // What the window system reports, made usable.
    EXPECT_EQ(usable_scale(std::nanf("")), 1.0f);
    EXPECT_EQ(usable_scale(0), 1.0f);
    EXPECT_EQ(usable_scale(-2), 1.0f);
    EXPECT_EQ(usable_scale(1.25f), 1.25f);
    EXPECT_EQ(usable_scale(0.1f), 0.5f);
    EXPECT_EQ(usable_scale(12), 4.0f);
}

TEST(DisplayScale, FontsAreBakedInPixelsAndMeasuredInPoints) {
    ORVANE_SKIP_WITHOUT_SYSTEM_FACES();
    use_texture_sink(std::make_unique<MemoryTextureSink>());
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    set_display_scale(1);
    setup_fonts(ctx, std::nullopt);
    const float base_size = interface_font(Family::Proportional)->FontSize;
    const CellMetrics base = metrics_in_points(glyph_cache(), Family::Monospace, 14, 1);
    const float base_rows = glyph_cache().glyph(Family::Monospace, U'M', 14).size.y;
    for (float scale : {1.5f, 2.0f, 1.0f}) {
        SCOPED_TRACE(scale);
        EXPECT_TRUE(apply_display_scale(ctx, scale));
        EXPECT_FALSE(apply_display_scale(ctx, scale)) << "the same scale bakes nothing again";
        ImFont* prop = interface_font(Family::Proportional);
        ASSERT_NE(prop, nullptr);
        // The atlas holds glyphs of `scale` times the pixels; the toolkit
        // still measures the same text size in points.
        EXPECT_NEAR(prop->FontSize, base_size * scale, 0.01f);
        EXPECT_NEAR(prop->FontSize * io.FontGlobalScale, base_size, 0.01f);
        // The grid: 14 points per em, a cell the same size in points, its
        // glyphs rasterised with `scale` times the rows of pixels.
        const CellMetrics m = metrics_in_points(glyph_cache(), Family::Monospace, 14, scale);
        EXPECT_NEAR(m.cell_width, base.cell_width, 1.0f / scale);
        EXPECT_NEAR(m.cell_height, base.cell_height, 1.0f / scale);
        EXPECT_NEAR(glyph_cache().glyph(Family::Monospace, U'M', 14 * scale).size.y, base_rows * scale, 2.0f);
    }
    // Inside a frame the atlas is in use: the new scale waits.
    io.DisplaySize = ImVec2(100, 100);
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    EXPECT_FALSE(apply_display_scale(ctx, 2));
    EXPECT_EQ(display_scale(), 1.0f);
    ImGui::EndFrame();
    EXPECT_TRUE(apply_display_scale(ctx, 2));
    set_display_scale(1);
    ImGui::DestroyContext(ctx);
}
