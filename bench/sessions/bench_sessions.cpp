// Throughput of a real tab: `cat` of a large file in a shell in a
// pseudo-console, through the reader thread into the tab's engine, timed from
// the command's submission to the end of the tab's output.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "terminal/pty/tab_session.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

std::size_t file_size() { return ::getenv("ORVANE_BENCH_SMOKE") ? 64 * 1024 : 50 * 1024 * 1024; }

// Text lines of varied length, some with colours, as build logs look.
fs::path make_file(std::size_t size) {
    fs::path p = fs::temp_directory_path() / ("orvane-bench-cat-" + std::to_string(::getpid()) + ".txt");
    std::ofstream out(p, std::ios::binary);
    std::size_t written = 0;
    char line[256];
    for (unsigned i = 0; written < size; ++i) {
        int n = i % 7 == 0 ? std::snprintf(line, sizeof line, "\x1b[32mok\x1b[0m   step %u of the build: compiling unit %u.cpp\n", i, i * 31 % 997)
                           : std::snprintf(line, sizeof line, "%08u the quick brown fox jumps over the lazy dog %u\n", i, i * 7919);
        out.write(line, n);
        written += static_cast<std::size_t>(n);
    }
    return p;
}

void BM_CatThroughTab(benchmark::State& state) {
    const std::size_t size = file_size();
    const fs::path file = make_file(size);
    for (auto _ : state) {
        SpawnRequest req;
        req.shell = "sh";
        req.folder = fs::temp_directory_path().string();
        req.scrollback = 10000;
        auto r = spawn_tab_session(req);
        if (!r.tab) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        TabSession& tab = *r.tab;
        const auto start = std::chrono::steady_clock::now();
        write_to_tab(tab, "exec cat '" + file.string() + "'\r");
        while (read_shared(tab.shared).running) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    std::error_code ec;
    fs::remove(file, ec);
}
BENCHMARK(BM_CatThroughTab)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
