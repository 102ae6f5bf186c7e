/*
 * Reads piped standard input, up to max_bytes, until end of input or a deadline; a terminal gives
 * nothing. Each poll waits only for the time still left, and each read appends what fits. Once the
 * bound is reached, reading goes on only to find the end, so complete is true only when end of
 * input came with nothing dropped.
 */
#include "platform/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace orvane::platform {

std::optional<PipedInput> read_piped_input(std::size_t max_bytes, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    if (::isatty(STDIN_FILENO)) return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    PipedInput in;
    bool cut = false;   // more arrived than the bound allows
    bool read_any = false;
    char buf[16384];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll error or an invalid descriptor gives nothing if no byte has come yet; otherwise
        // the bytes so far are returned, marked incomplete.
        if (ready < 0 || (p.revents & POLLNVAL)) {
            if (!read_any) return std::nullopt;
            break;
        }
        if (ready == 0) break;  // the time-out
        // Readable or hung up: the read tells more bytes from the end.
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            if (!read_any) return std::nullopt;
            break;
        }
        read_any = true;
        if (n == 0) {
            in.complete = !cut;
            break;
        }
        // take never exceeds room, so the size stays at most max_bytes; e.g. max 10 with reads of
        // 8 and 5 keeps 8, then 2, and sets cut.
        const std::size_t room = max_bytes - in.bytes.size();
        const std::size_t take = std::min(room, static_cast<std::size_t>(n));
        in.bytes.append(buf, take);
        if (take < static_cast<std::size_t>(n)) cut = true;
    }
    return in;
}

}  // namespace orvane::platform
