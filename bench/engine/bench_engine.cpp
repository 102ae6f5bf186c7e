// Feeds the same corpora through this engine and through libvterm and prints
// MB/s for each and their ratio.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
    auto feed = [&] {
        for (std::size_t off = 0; off < bytes.size(); off += kChunk) {
            std::size_t n = std::min(kChunk, bytes.size() - off);
            proc.advance(term, std::string_view(bytes.data() + off, n));
        }
    };
    // The history fills once before timing: a tab that has run for a while
    // recycles its oldest lines rather than allocating new ones.
    feed();
    for (auto _ : state) {
        feed();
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
    auto feed = [&] {
        for (std::size_t off = 0; off < bytes.size(); off += kChunk) {
            std::size_t n = std::min(kChunk, bytes.size() - off);
            vterm_input_write(vt, bytes.data() + off, n);
        }
        vterm_screen_flush_damage(screen);
    };
    feed();
    for (auto _ : state) {
        feed();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    vterm_free(vt);
}

// Paging through a full history of 200-column lines as the view does: each
// step scrolls a screen further and reads every visible row's cells, so the
// packed lines are unpacked as they come into view (and packed again as
// more are read).
void scroll_history(benchmark::State& state) {
    constexpr std::size_t cols = 200, lines = 50, history = 10000;
    orvane::term::Terminal term({cols, lines}, history);
    orvane::term::Processor proc;
    std::string line;
    for (std::size_t i = 0; i < history + lines; ++i) {
        line = "\x1b[3" + std::to_string(i % 8) + "m" + std::string(cols - 8, char('a' + i % 26)) + "\x1b[0m tail\r\n";
        proc.advance(term, line);
    }
    int32_t step = int32_t(lines);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        if (term.display_offset() + lines > history) step = -int32_t(lines);
        if (term.display_offset() < lines) step = int32_t(lines);
        term.scroll_display(step);
        for (std::size_t r = 0; r < lines; ++r)
            for (const orvane::term::Cell& c : term.visible_row(r).cells()) sum += c.ch;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["pages"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Dragging a window's corner from 80x24 to 200x60 in 20 steps over 10,000
// lines of history, and back: each step reflows the whole history. The
// mixed history holds short lines, coloured lines longer than the narrow
// width (which wrap and rejoin) and CJK text; the long one only coloured
// lines of 120 to 200 columns. The time is the mean of one step in the timed
// direction; the other direction runs untimed to start again.
void resize_steps(benchmark::State& state, bool grow, bool long_lines) {
    constexpr std::size_t history = 10000, steps = 20;
    auto size_at = [](std::size_t k) {
        return orvane::term::Dimensions{80 + 120 * k / steps, 24 + 36 * k / steps};
    };
    orvane::term::Terminal term(size_at(0), history);
    orvane::term::Processor proc;
    orvane::bench::Rng rng(7);
    std::string line;
    for (std::size_t i = 0; i < history + 24; ++i) {
        line.clear();
        const unsigned kind = long_lines ? 5 : rng.below(10);
        if (kind < 5) {
            line = std::to_string(i) + " ok";
        } else if (kind < 8) {
            const std::size_t columns = long_lines ? 120 + rng.below(80) : 10 + rng.below(160);
            for (std::size_t text = 0; text < columns;) {
                if (rng.below(4) == 0) line += "\x1b[3" + std::to_string(1 + rng.below(6)) + "m";
                const std::size_t n = std::min<std::size_t>(1 + rng.below(9), columns - text);
                line += std::string(n, char('a' + rng.below(26)));
                line += "\x1b[0m ";
                text += n + 1;
            }
        } else {
            for (unsigned w = 0, n = 10 + rng.below(60); w < n; ++w) orvane::bench::append_utf8(line, 0x4e00 + rng.below(2000));
        }
        line += "\r\n";
        proc.advance(term, line);
    }
    proc.advance(term, "$ ");
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        clock::duration timed{};
        for (std::size_t k = 1; k <= steps; ++k) {
            const auto t0 = clock::now();
            term.resize(size_at(k));
            if (grow) timed += clock::now() - t0;
        }
        for (std::size_t k = steps; k-- > 0;) {
            const auto t0 = clock::now();
            term.resize(size_at(k));
            if (!grow) timed += clock::now() - t0;
        }
        state.SetIterationTime(std::chrono::duration<double>(timed).count() / steps);
    }
    state.counters["history"] = double(term.history_size());
}

// Collects each benchmark's median bytes per second over its repetitions.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("bytes_per_second");
            if (it == r.counters.end()) continue;
            // A single run has no aggregates; with repetitions the median wins.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.run_type == Run::RT_Iteration && rate.count(r.run_name.function_name)) continue;
            rate[r.run_name.function_name] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    if (!(in >> one)) return "unknown";
    return one;
}

bool has_flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, std::strlen(name)) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const char* smoke = std::getenv("ORVANE_BENCH_SMOKE");
    const bool is_smoke = smoke && *smoke && std::string(smoke) != "0";
    std::size_t size = is_smoke ? 4096 : 4 * 1024 * 1024;
    static std::vector<Corpus> corpora = orvane::bench::all_corpora(size);
    // A shared machine's load swings within seconds: many short repetitions,
    // the two engines' runs shuffled among each other, and the median of each
    // keep one busy moment from deciding a ratio.
    const int repetitions = is_smoke ? 1 : 15;
    for (const Corpus& c : corpora) {
        for (auto [prefix, fn] : {std::pair{"engine/", &feed_engine}, std::pair{"libvterm/", &feed_libvterm}}) {
            auto* b = benchmark::RegisterBenchmark((std::string(prefix) + c.name).c_str(), fn, &c);
            b->Unit(benchmark::kMillisecond)->Repetitions(repetitions);
            if (!is_smoke) b->MinTime(0.1)->ReportAggregatesOnly(true);
        }
    }
    for (auto [name, grow] : {std::pair{"resize/grow_step/", true}, std::pair{"resize/shrink_step/", false}}) {
        for (auto [history, long_lines] : {std::pair{"mixed", false}, std::pair{"long", true}}) {
            benchmark::RegisterBenchmark((std::string(name) + history).c_str(), resize_steps, grow, long_lines)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(is_smoke ? 1 : 5)
                ->ReportAggregatesOnly(!is_smoke);
        }
    }
    benchmark::RegisterBenchmark("history/scroll_page", scroll_history)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(!is_smoke);
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (!is_smoke && !has_flag(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
    int n_args = int(args.size());
    const std::string load_before = load_average();
    benchmark::Initialize(&n_args, args.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmedian of %d repetitions; load average %s before, %s after\n", repetitions, load_before.c_str(),
                load_average().c_str());
    std::printf("%-14s %12s %12s %8s\n", "corpus", "engine MB/s", "libvterm MB/s", "ratio");
    for (const Corpus& c : corpora) {
        double a = reporter.rate[std::string("engine/") + c.name] / 1e6;
        double b = reporter.rate[std::string("libvterm/") + c.name] / 1e6;
        std::printf("%-14s %12.1f %12.1f %8.2f\n", c.name, a, b, b > 0 ? a / b : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
