// From a hook state file written to the shared state map: the claude
// watcher waits on the folder, so a word should arrive well within 100 ms
// (the time a frame then takes to show it comes on top).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "watchers/claude/hook_state_files.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;

void BM_HookFileToStateMap(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("orvane-bench-claude-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    auto states = make_shared_cell<ClaudeStates>({});
    std::atomic<bool> stop{false};
    std::thread watcher([&] { watch_hook_states(folder, states, {}, stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first passes and the watch
    const char* words[] = {"working", "waiting", "idle"};
    std::uint8_t next = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        std::ofstream(folder / "1-1", std::ios::binary | std::ios::trunc) << words[next];
        for (;;) {
            {
                std::lock_guard g(states->lock);
                auto it = states->value.find("1-1");
                if (it != states->value.end() && it->second.state == next) break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        worst = std::max(worst, s);
        state.SetIterationTime(s);
        next = static_cast<std::uint8_t>((next + 1) % 3);
    }
    state.counters["worst_ms"] = worst * 1000;
    stop = true;
    std::ofstream(folder / ".wake") << "x";  // ends the watcher's wait
    watcher.join();
    fs::remove_all(folder);
}
BENCHMARK(BM_HookFileToStateMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
