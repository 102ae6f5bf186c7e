// Feeds the same corpora through this engine and through libvterm and prints
// MB/s for each and their ratio.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "corpora.h"
#include "terminal/engine/processor.h"
#include "terminal/engine/terminal.h"

namespace {

using orvane::bench::Corpus;
constexpr std::size_t kChunk = 65536;  // the reader's read size
constexpr int kCols = 100, kRows = 30;

void feed_engine(benchmark::State& state, const Corpus* corpus) {
    orvane::term::Terminal term({kCols, kRows}, 10000);
    orvane::term::Processor proc;
    const std::string& bytes = corpus->bytes;
    for (auto _ : state) {
        for (std::size_t off = 0; off < bytes.size(); off += kChunk) {
            std::size_t n = std::min(kChunk, bytes.size() - off);
            proc.advance(term, std::string_view(bytes.data() + off, n));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

int sb_pushline(int, const VTermScreenCell*, void*) { return 1; }
void discard_output(const char*, size_t, void*) {}

void feed_libvterm(benchmark::State& state, const Corpus* corpus) {
    VTerm* vt = vterm_new(kRows, kCols);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, discard_output, nullptr);
    VTermScreen* screen = vterm_obtain_screen(vt);
    static VTermScreenCallbacks cbs{};
    cbs.sb_pushline = sb_pushline;
    vterm_screen_set_callbacks(screen, &cbs, nullptr);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    const std::string& bytes = corpus->bytes;
    for (auto _ : state) {
        for (std::size_t off = 0; off < bytes.size(); off += kChunk) {
            std::size_t n = std::min(kChunk, bytes.size() - off);
            vterm_input_write(vt, bytes.data() + off, n);
        }
        vterm_screen_flush_damage(screen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    vterm_free(vt);
}

// Collects bytes per second by benchmark name for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("bytes_per_second");
            if (it != r.counters.end()) rate[r.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const char* smoke = std::getenv("ORVANE_BENCH_SMOKE");
    std::size_t size = smoke && *smoke && std::string(smoke) != "0" ? 4096 : 4 * 1024 * 1024;
    static std::vector<Corpus> corpora = orvane::bench::all_corpora(size);
    for (const Corpus& c : corpora) {
        benchmark::RegisterBenchmark((std::string("engine/") + c.name).c_str(), feed_engine, &c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("libvterm/") + c.name).c_str(), feed_libvterm, &c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-14s %12s %12s %8s\n", "corpus", "engine MB/s", "libvterm MB/s", "ratio");
    for (const Corpus& c : corpora) {
        double a = reporter.rate[std::string("engine/") + c.name] / 1e6;
        double b = reporter.rate[std::string("libvterm/") + c.name] / 1e6;
        std::printf("%-14s %12.1f %12.1f %8.2f\n", c.name, a, b, b > 0 ? a / b : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
