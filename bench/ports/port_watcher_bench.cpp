// One port-watcher pass on a machine holding 500 processes of our own below
// the watched shell, 50 of them listening on loopback.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "watchers/ports/port_watcher.h"

namespace {

using namespace orvane;

// A child that listens on a loopback port, says so on the pipe, and waits to
// be killed; it dies with the benchmark too.
pid_t start_listener(int& port) {
    // The pipe makes the parent wait until the child has a listening socket. The child writes the
    // port the kernel chose, and the parent's read blocks until then, so no pass can run before a
    // listener exists.
    int ready[2];
    if (::pipe(ready) != 0) std::exit(1);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // sin_port is left zero by the a{} initialiser, so bind takes any free loopback port and
        // getsockname reads the chosen one back. If any step fails, the child exits; its write end
        // closes, the parent's read returns 0, and the parent exits with 1.
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(s, 4) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            ::_exit(1);
        int p = ntohs(a.sin_port);
        if (::write(ready[1], &p, sizeof p) != sizeof p) ::_exit(1);
        while (true) ::pause();
    }
    ::close(ready[1]);
    // This check comes after closing the write end, because otherwise a dead child would leave
    // read blocked forever rather than returning 0.
    if (pid < 0 || ::read(ready[0], &port, sizeof port) != sizeof port) std::exit(1);
    ::close(ready[0]);
    return pid;
}

// The child replaces itself with a long sleep; 127 is its status only if exec fails. The parent
// never waits for the exec, and these processes hold no sockets, so they only add to the processes
// a pass looks through.
pid_t start_sleeper() {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execlp("sleep", "sleep", "100000", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) std::exit(1);
    return pid;
}

// The full run makes 500 children, 50 of them listeners, so 450 sleepers; smoke mode makes 20
// children, 5 of them listeners, so 15 sleepers.
struct Children {
    std::vector<pid_t> pids;
    Children() {
        const bool smoke = std::getenv("ORVANE_BENCH_SMOKE") != nullptr;
        const int total = smoke ? 20 : 500, listeners = smoke ? 5 : 50;
        for (int i = 0; i < listeners; ++i) {
            int port = 0;
            pids.push_back(start_listener(port));
        }
        for (int i = listeners; i < total; ++i) pids.push_back(start_sleeper());
        expected_ports = listeners;
    }
    // Every child is killed before any is waited for, so none waits on another's death; waitpid
    // then reaps them all.
    ~Children() {
        for (pid_t p : pids) ::kill(p, SIGKILL);
        for (pid_t p : pids) ::waitpid(p, nullptr, 0);
    }
    int expected_ports = 0;
};

// This is built on its first call and shared by every benchmark, so the children start once and
// are killed when the program exits.
Children& own_children() {
    static Children c;
    return c;
}

// A watcher with the benchmark as the one tab shell, after its first pass,
// which must have seen every listener.
struct Watcher {
    // The benchmark's own pid stands as the shell, so every forked child is below it.
    const std::uint32_t shell = static_cast<std::uint32_t>(::getpid());
    Shared<PortWatchPids> watch = make_shared_cell<PortWatchPids>({shell});
    Shared<ListeningPorts> ports = make_shared_cell<ListeningPorts>();
    Shared<ClaudeTabPids> claude = make_shared_cell<ClaudeTabPids>();
    PortScanTables tables;
    platform::Repaint repaint;

    // The constructor runs one untimed pass and exits unless exactly the expected number of ports
    // was recorded under the shell.
    Watcher() {
        const Children& children = own_children();
        pass();
        auto seen = read_shared(ports);
        if (seen[shell].size() != static_cast<std::size_t>(children.expected_ports)) {
            std::fprintf(stderr, "expected %d ports, saw %zu\n", children.expected_ports, seen[shell].size());
            std::exit(1);
        }
    }
    bool pass() { return port_watcher_pass(tables, watch, ports, claude, repaint); }
};

void BM_PortWatcherPass(benchmark::State& state) {
    Watcher w;
    for (auto _ : state) benchmark::DoNotOptimize(w.pass());
}
BENCHMARK(BM_PortWatcherPass)->Unit(benchmark::kMillisecond);

// The dearest pass: a listening socket appears in the oldest process below
// the shell, so every process's descriptors are looked through before it.
void BM_PortWatcherPassWithNewListener(benchmark::State& state) {
    Watcher w;
    for (auto _ : state) {
        // Timing pauses around making and closing the socket, so only the pass is measured.
        // Closing it after each pass means the next pass again meets a listener it has not seen.
        state.PauseTiming();
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) std::exit(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(w.pass());
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PortWatcherPassWithNewListener)->Unit(benchmark::kMillisecond);

// The parts of a pass, to show where its time goes.
void BM_ProcessTableRefreshEverything(benchmark::State& state) {
    // Calling this first makes the children exist before the table is read; the refresh before the
    // loop runs untimed.
    own_children();
    platform::ProcessTable table;
    table.refresh();
    for (auto _ : state) table.refresh();
}
BENCHMARK(BM_ProcessTableRefreshEverything)->Unit(benchmark::kMillisecond);

void BM_ProcessTableRefreshFollowing(benchmark::State& state) {
    own_children();
    platform::ProcessTable table;
    table.refresh();
    // The followed set is only the pids that owner_candidates finds for the shell, so the timed
    // refreshes are given that set alone.
    std::unordered_set<std::uint32_t> followed;
    for (const auto& [pid, start] : owner_candidates({static_cast<std::uint32_t>(::getpid())}, table.processes()))
        followed.insert(pid);
    table.refresh(followed);
    for (auto _ : state) table.refresh(followed);
}
BENCHMARK(BM_ProcessTableRefreshFollowing)->Unit(benchmark::kMillisecond);

void BM_ProcessMap(benchmark::State& state) {
    own_children();
    platform::ProcessTable table;
    table.refresh();
    for (auto _ : state) benchmark::DoNotOptimize(process_map(table.processes()));
}
BENCHMARK(BM_ProcessMap)->Unit(benchmark::kMillisecond);

void BM_ListenerRefresh(benchmark::State& state) {
    own_children();
    platform::ProcessTable table;
    table.refresh();
    // The candidates are found once, outside the loop, so each iteration times only the listener
    // refresh.
    auto candidates = owner_candidates({static_cast<std::uint32_t>(::getpid())}, table.processes());
    platform::TcpListenerTable listeners;
    listeners.refresh(candidates);
    for (auto _ : state) benchmark::DoNotOptimize(listeners.refresh(candidates));
}
BENCHMARK(BM_ListenerRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
