#include "platform/standard_input.h"

#include <windows.h>

#include <algorithm>
#include <thread>

namespace orvane::platform {

std::optional<PipedInput> read_piped_input(std::size_t max_bytes, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return std::nullopt;
    const DWORD type = ::GetFileType(in);
    // A console is never read: a user would have to type the input. The
    // null device is a character device too, and ends at once.
    if (type == FILE_TYPE_CHAR) {
        DWORD mode = 0;
        if (::GetConsoleMode(in, &mode)) return std::nullopt;
        return PipedInput{{}, true};
    }
    if (type != FILE_TYPE_PIPE && type != FILE_TYPE_DISK) return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    PipedInput out;
    bool cut = false;
    bool read_any = false;
    char buf[16384];
    while (Clock::now() < deadline) {
        DWORD ready = sizeof buf;
        if (type == FILE_TYPE_PIPE) {
            // An anonymous pipe cannot be waited on with a time-out: it is
            // looked into until bytes arrive or the writer closes its end.
            if (!::PeekNamedPipe(in, nullptr, 0, nullptr, &ready, nullptr)) {
                const DWORD err = ::GetLastError();
                if (err == ERROR_BROKEN_PIPE) {
                    out.complete = !cut;
                    return out;
                }
                if (!read_any) return std::nullopt;
                break;
            }
            if (ready == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
        }
        DWORD n = 0;
        if (!::ReadFile(in, buf, std::min<DWORD>(ready, sizeof buf), &n, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE) {
                out.complete = !cut;
                return out;
            }
            if (!read_any) return std::nullopt;
            break;
        }
        read_any = true;
        if (n == 0) {
            out.complete = !cut;
            return out;
        }
        const std::size_t take = std::min<std::size_t>(max_bytes - out.bytes.size(), n);
        out.bytes.append(buf, take);
        if (take < n) cut = true;
    }
    return out;
}

}  // namespace orvane::platform
