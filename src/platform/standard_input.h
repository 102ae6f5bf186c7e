// Reading what another program pipes into this one, bounded in size and in
// time: a terminal is never read, and a writer that never closes its end
// only costs the time-out.
#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace orvane::platform {

struct PipedInput {
    std::string bytes;      // at most the asked number of bytes
    bool complete = false;  // the writer closed its end within both limits
};

// Reads standard input until it ends, `max_bytes` have arrived or `timeout`
// has passed; past the bound the rest is read and dropped until the end or
// the time-out, so the writer is never left blocked. Absent when standard
// input is a terminal, closed or unreadable.
std::optional<PipedInput> read_piped_input(std::size_t max_bytes, std::chrono::milliseconds timeout);

}  // namespace orvane::platform
