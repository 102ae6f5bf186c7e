// CPU time of one frame's interface text: tab names, badges and git paths in
// Latin, CJK and emoji made ready for the toolkit's atlas and laid into a
// draw list, with every glyph already added (as in each frame after the
// first). The ASCII case is the floor: the toolkit's own cost alone.
// ORVANE_BENCH_SMOKE=1 shrinks the list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/fonts/glyph_cache.h"
#include "terminal/fonts/interface_text.h"
#include "terminal/fonts/setup_fonts.h"
#include "support/toolkit_frame.h"

using namespace orvane;

namespace {

bool smoke() { return std::getenv("ORVANE_BENCH_SMOKE") != nullptr; }

struct Fixture {
    bench::ToolkitFrame toolkit;
    ImFont* font = fonts::interface_font(fonts::Family::Proportional);
};

// Per row: a name, a subtitle and a badge; the git list's paths after them.
std::vector<std::string> frame_texts(bool scripts) {
    const std::size_t rows = smoke() ? 3 : 30;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        if (scripts) {
            texts.push_back("\u9879\u76ee-\U0001F600 " + n);
            texts.push_back("\u2387 main  \u25cf" + n);
            texts.push_back("\U0001F514");
            texts.push_back("new file \U0001F389 " + n + ".txt");
        } else {
            texts.push_back("project-" + n);
            texts.push_back("main  " + n);
            texts.push_back("!");
            texts.push_back("new file " + n + ".txt");
        }
    }
    return texts;
}

void draw_frame(benchmark::State& state, bool scripts) {
    Fixture f;
    const std::vector<std::string> texts = frame_texts(scripts);
    ImDrawList list(ImGui::GetDrawListSharedData());
    for (const auto& t : texts) fonts::toolkit_text(t, f.font);  // the first frame adds the glyphs
    for (auto _ : state) {
        list._ResetForNewFrame();
        list.PushClipRect(ImVec2(0, 0), ImVec2(2000, 1200));
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        float y = 0;
        for (const auto& t : texts) {
            const std::string_view drawn = fonts::toolkit_text(t, f.font);
            list.AddText(f.font, f.font->FontSize, ImVec2(0, y), IM_COL32_WHITE, drawn.data(), drawn.data() + drawn.size());
            y += 1;
        }
        benchmark::DoNotOptimize(list.VtxBuffer.Data);
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}

void BM_InterfaceTextAscii(benchmark::State& state) { draw_frame(state, false); }
BENCHMARK(BM_InterfaceTextAscii)->Unit(benchmark::kMicrosecond);

void BM_InterfaceTextScriptsAndEmoji(benchmark::State& state) { draw_frame(state, true); }
BENCHMARK(BM_InterfaceTextScriptsAndEmoji)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
