// One watcher pass over many real repositories, against the bare cost of the
// git commands it starts. The pass should cost little beyond git itself.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "watchers/git/git_command.h"
#include "watchers/git/git_watcher.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;

void must_git(const std::string& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"git", "-C", dir});
    auto r = platform::run_process(args);
    if (!r.success()) {
        std::fprintf(stderr, "git %s failed: %s%s\n", args[3].c_str(), r.error.c_str(), r.err.c_str());
        std::exit(1);
    }
}

// Repositories of files in ten folders, each with some files changed, one
// staged and a few untracked, so both commands have work to do.
struct Repos {
    fs::path root;
    std::vector<std::string> folders;

    Repos() {
        const bool smoke = std::getenv("ORVANE_BENCH_SMOKE") != nullptr;
        const int repos = smoke ? 2 : 20, files = smoke ? 10 : 1000;
        std::string tmpl = (fs::temp_directory_path() / "orvane-bench-git-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        for (const char* v : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"}) ::setenv(v, "Bench", 1);
        for (const char* v : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"}) ::setenv(v, "bench@example.invalid", 1);
        for (int r = 0; r < repos; ++r) {
            fs::path repo = root / ("repo" + std::to_string(r));
            for (int f = 0; f < files; ++f) {
                fs::path p = repo / ("dir" + std::to_string(f % 10)) / ("file " + std::to_string(f) + ".txt");
                fs::create_directories(p.parent_path());
                std::ofstream(p) << "line one of " << f << "\nline two\nline three\n";
            }
            must_git(repo, {"init", "-q", "-b", "main"});
            must_git(repo, {"add", "-A"});
            must_git(repo, {"commit", "-q", "-m", "files"});
            for (int f = 0; f < files; f += 50)
                std::ofstream(repo / ("dir" + std::to_string(f % 10)) / ("file " + std::to_string(f) + ".txt"),
                              std::ios::app)
                    << "added\n";
            std::ofstream(repo / "staged.txt") << "staged\n";
            must_git(repo, {"add", "staged.txt"});
            for (int u = 0; u < 3; ++u) std::ofstream(repo / ("untracked " + std::to_string(u))) << "u\n";
            folders.push_back(repo.string());
        }
    }
    ~Repos() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Repos& repos() {
    static Repos r;
    return r;
}

// The git commands of one folder, run and drained, nothing decoded.
void run_commands_only(const std::string& folder) {
    platform::ProcessOptions opts;
    opts.timeout = git_timeout;
    benchmark::DoNotOptimize(
        platform::run_process(git_argv(folder, {"status", "--porcelain=v1", "-b", "-uall", "-z"}), opts));
    benchmark::DoNotOptimize(
        platform::run_process(git_argv(folder, {"diff", "HEAD", "--numstat", "--no-ext-diff", "--no-textconv"}), opts));
}

// The watcher's pass in its steady state (nothing changed since the last
// one), timed against the bare git commands of the same folders. The two
// alternate in every iteration so that the machine's load falls on both
// alike; "overhead" is the pass's time over the commands' time, minus one.
void BM_WatcherPassAgainstGit(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto folders = make_shared_cell<std::vector<std::string>>(repos().folders);
    auto status = make_shared_cell<GitStatusMap>();
    git_watcher_pass(folders, status);
    Clock::duration pass{}, commands{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const auto& folder : repos().folders) run_commands_only(folder);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(git_watcher_pass(folders, status));
        auto t2 = Clock::now();
        commands += t1 - t0;
        pass += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["repos"] = static_cast<double>(repos().folders.size());
    state.counters["git_ms"] = ms(commands);
    state.counters["pass_ms"] = ms(pass);
    state.counters["overhead"] = ms(pass) / ms(commands) - 1.0;
}

BENCHMARK(BM_WatcherPassAgainstGit)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    repos();  // made before any timing starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
