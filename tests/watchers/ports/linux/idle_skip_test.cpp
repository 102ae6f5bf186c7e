// Live: passes are skipped while the watched shells have no children.
#include "watchers/ports/port_watcher.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/child_processes.h"

using namespace orvane;

namespace {

// A stand-in shell: on each SIGUSR1 it starts a child (a sleep), then ends it.
pid_t start_shell() {
    // The mask is blocked before the fork so the forked shell inherits it and a SIGUSR1 sent right
    // after the fork waits for sigwait instead of ending the shell.
    sigset_t usr1, old;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, &old);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int sig = 0;
        for (;;) {
            sigwait(&usr1, &sig);
            const pid_t child = ::fork();
            if (child == 0) {
                ::execl("/bin/sleep", "sleep", "1000", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            // The child lives until the next SIGUSR1, and is then killed and reaped, so each pair
            // of signals gives exactly one period with a child.
            sigwait(&usr1, &sig);
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
    // Only the test process gets its old mask back; the shell keeps SIGUSR1 blocked.
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return pid;
}

// Polls about 5 s (500 × 10 ms) until the kernel's view matches; a failing lookup just counts as
// another try.
bool has_children(pid_t pid, bool want) {
    for (int i = 0; i < 500; ++i) {
        auto c = platform::have_children({static_cast<std::uint32_t>(pid)});
        if (c && (*c)[0] == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(PortWatcherIdle, ShellsWithoutChildrenAreNotScannedAgainUntilSomethingChanges) {
    const pid_t shell = start_shell();
    ASSERT_GT(shell, 0);
    auto c = platform::have_children({static_cast<std::uint32_t>(shell), 0x7ffffff0u});
    ASSERT_TRUE(c) << "this kernel lists no children";
    EXPECT_EQ(*c, (std::vector<bool>{false, false})) << "an ended process has none";
    // The test process has the forked shell as its child, so it must read true.
    EXPECT_EQ(*platform::have_children({static_cast<std::uint32_t>(::getpid())}), std::vector<bool>{true});

    PortScanTables tables;
    auto watch = make_shared_cell<PortWatchPids>({static_cast<std::uint32_t>(shell)});
    auto ports = make_shared_cell<ListeningPorts>();
    auto claude = make_shared_cell<ClaudeTabPids>();
    auto pass = [&] { port_watcher_pass(tables, watch, ports, claude, {}); };

    // The first pass is full, because nothing has been seen yet.
    pass();
    pass();
    EXPECT_EQ(tables.full_passes, 1u) << "the second pass over a childless shell is skipped";

    ::kill(shell, SIGUSR1);
    ASSERT_TRUE(has_children(shell, true));
    // Both passes are full: 1 + 2 = 3.
    pass();
    pass();
    EXPECT_EQ(tables.full_passes, 3u) << "with a child every pass is made";

    ::kill(shell, SIGUSR1);
    ASSERT_TRUE(has_children(shell, false));
    pass();  // the child's ports, if any, go with this one
    pass();
    // Only the first pass after the child ended is full: 3 + 1 = 4.
    EXPECT_EQ(tables.full_passes, 4u);

    // Another set of shells is scanned once.
    replace_if_changed(watch, PortWatchPids{static_cast<std::uint32_t>(shell), 0x7ffffff0u});
    // The changed pid set forces one full pass, and the next one is skipped again: 5.
    pass();
    pass();
    EXPECT_EQ(tables.full_passes, 5u);

    ::kill(shell, SIGKILL);
    ::waitpid(shell, nullptr, 0);
}
