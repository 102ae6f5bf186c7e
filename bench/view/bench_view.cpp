// CPU time of one frame's grid painting: collecting the background
// rectangles and text runs from a full engine, then turning them into draw
// list vertices through the glyph cache (glyphs already cached, as in every
// frame after the first); and, apart, the screen copy, which is all the
// painter does with the engine lock held. ORVANE_BENCH_SMOKE=1 shrinks the grid.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "config/term_color.h"
#include "terminal/engine/processor.h"
#include "terminal/fonts/glyph_cache.h"
#include "terminal/fonts/setup_fonts.h"
#include "terminal/view/grid_paint.h"
#include "terminal/view/imgui_painter.h"
#include "support/toolkit_frame.h"
#include "terminal/view/utf8_out.h"

using namespace orvane;

namespace {

bool smoke() { return std::getenv("ORVANE_BENCH_SMOKE") != nullptr; }

struct Fixture {
    std::size_t cols = smoke() ? 20 : 200, rows = smoke() ? 6 : 60;
    term::Terminal term{term::Dimensions{cols, rows}, 1000};
    bench::ToolkitFrame toolkit;

    // Every cell filled: words in changing 256-colour foregrounds and
    // backgrounds, some bold and underlined.
    void fill_coloured() {
        term::Processor p;
        std::string s = "\x1b[H";
        const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
        for (std::size_t r = 0; r < rows; ++r) {
            std::size_t col = 0, w = r;
            while (col < cols) {
                std::string word = words[w % 8];
                const int fg = static_cast<int>((w * 37) % 256), bg = static_cast<int>((w * 11) % 256);
                s += "\x1b[38;5;" + std::to_string(fg) + ";48;5;" + std::to_string(bg) + "m";
                if (w % 5 == 0) s += "\x1b[1m";
                if (w % 7 == 0) s += "\x1b[4m";
                word += ' ';
                if (col + word.size() > cols) word.resize(cols - col);
                s += word + "\x1b[0m";
                col += word.size();
                ++w;
            }
            if (r + 1 < rows) s += "\r\n";
        }
        p.advance(term, s);
    }

    // Every row full of CJK ideographs (two cells each).
    void fill_cjk() {
        term::Processor p;
        std::string s = "\x1b[H";
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c + 1 < cols; c += 2) append_utf8_to(s, static_cast<char32_t>(0x4E00 + (r * cols + c) % 2000));
            if (r + 1 < rows) s += "\r\n";
        }
        p.advance(term, s);
    }
    static void append_utf8_to(std::string& s, char32_t c) { view::append_utf8(s, c); }
};

void paint_frame(benchmark::State& state, Fixture& f) {
    const float font_size = 14;
    const fonts::CellMetrics m = fonts::glyph_cache().metrics(fonts::Family::Monospace, font_size);
    view::PaintParams params;
    params.rect_min = ImVec2(0, 0);
    params.rect_max = ImVec2(16 + m.cell_width * f.cols, 16 + m.cell_height * f.rows);
    params.geometry = view::GridGeometry{ImVec2(8, 8), m.cell_width, m.cell_height};
    params.palette = &current_palette();
    params.background_opacity = 0.8f;
    params.font_size = font_size;
    view::GridPaint paint;
    ImDrawList list(ImGui::GetDrawListSharedData());
    for (auto _ : state) {
        list._ResetForNewFrame();
        list.PushClipRect(params.rect_min, params.rect_max);
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        view::collect_grid(f.term, params.geometry, current_palette(), resolve_term_color, paint);
        {
            view::ImGuiPainter painter(&list, fonts::glyph_cache());
            view::paint_view_background(painter, params);
            view::paint_grid(painter, paint, params);
        }
        benchmark::DoNotOptimize(list.VtxBuffer.Data);
    }
    state.counters["runs"] = static_cast<double>(paint.runs.size());
    state.counters["rects"] = static_cast<double>(paint.backgrounds.size());
    state.counters["vertices"] = static_cast<double>(list.VtxBuffer.Size);
}

void BM_ColouredGrid(benchmark::State& state) {
    Fixture f;
    f.fill_coloured();
    paint_frame(state, f);
}
BENCHMARK(BM_ColouredGrid)->Unit(benchmark::kMicrosecond);

void BM_CjkGrid(benchmark::State& state) {
    Fixture f;
    f.fill_cjk();
    paint_frame(state, f);
}
BENCHMARK(BM_CjkGrid)->Unit(benchmark::kMicrosecond);

// The engine lock's share of a frame: copying the visible screen.
void BM_ScreenCopy(benchmark::State& state) {
    Fixture f;
    f.fill_coloured();
    ScreenCopy copy;
    for (auto _ : state) {
        copy_screen(f.term, copy);
        benchmark::DoNotOptimize(copy.cells.data());
    }
    state.counters["cells"] = static_cast<double>(copy.cells.size());
}
BENCHMARK(BM_ScreenCopy)->Unit(benchmark::kMicrosecond);

// Merging a copied screen into rectangles and runs, after the lock is released.
void BM_CollectFromCopy(benchmark::State& state) {
    Fixture f;
    f.fill_coloured();
    ScreenCopy copy;
    copy_screen(f.term, copy);
    const fonts::CellMetrics m = fonts::glyph_cache().metrics(fonts::Family::Monospace, 14);
    const view::GridGeometry g{ImVec2(8, 8), m.cell_width, m.cell_height};
    view::GridPaint paint;
    for (auto _ : state) {
        view::collect_grid(copy, g, current_palette(), resolve_term_color, paint);
        benchmark::DoNotOptimize(paint.runs.data());
    }
}
BENCHMARK(BM_CollectFromCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
