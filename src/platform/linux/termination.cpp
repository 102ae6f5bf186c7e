#include "platform/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace orvane::platform {

namespace {

std::atomic<bool> g_requested{false};
int g_pipe[2] = {-1, -1};

// All a handler may do: write one byte. The watching thread does the rest.
void on_signal(int) {
    const int saved = errno;
    const char b = 1;
    (void)!::write(g_pipe[1], &b, 1);
    errno = saved;
}

}  // namespace

void watch_termination_requests(std::function<void()> wake, void*, std::function<void()>) {
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC) != 0) return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    std::thread([wake = std::move(wake)] {
        char b;
        for (;;) {
            const ssize_t n = ::read(g_pipe[0], &b, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            g_requested = true;
            if (wake) wake();
        }
    }).detach();
    // A handler, unlike an ignored signal, is not passed on to the tabs'
    // programs, which start with the default again.
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) ::sigaction(sig, &sa, nullptr);
}

bool termination_requested() { return g_requested; }

void termination_handled() {}

}  // namespace orvane::platform
