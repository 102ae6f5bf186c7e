#pragma once
// The escape-sequence processor: a DEC/ECMA-48 parser with UTF-8 decoding
// that applies output to a Terminal. One per output stream; it carries the
// parser state from one chunk to the next, and holds the bytes of an open
// synchronized update (mode 2026) until it closes, its size bound is reached,
// or its owner ends it (end_update) because it stayed open too long.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "terminal/engine/parser.h"

namespace orvane::term {

class Terminal;

class Processor {
public:
    // Most bytes held for one synchronized update; reaching it applies them.
    static constexpr std::size_t kSyncLimit = 2 * 1024 * 1024;

    Processor();
    ~Processor();

    // Apply a chunk of output to term (under the caller's lock).
    void advance(Terminal& term, std::span<const uint8_t> bytes);
    void advance(Terminal& term, std::string_view bytes) {
        advance(term, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    // Bytes held back by an open synchronized update.
    std::size_t held_bytes() const { return held_.size(); }

    // When the open update began to hold output; absent when none is open.
    // Safe to read without the terminal's lock, so a caller can decide
    // cheaply whether end_update is due.
    std::optional<std::chrono::steady_clock::time_point> holding_since() const;

    // Ends the open update as if it had closed: everything held is applied.
    void end_update(Terminal& term);

private:
    void apply(Terminal& term, const uint8_t* p, std::size_t n);
    void flush_held(Terminal& term, std::size_t len);
    void end_held(Terminal& term);
    void set_holding(bool on);

    Parser parser_;
    std::string held_;
    bool holding_ = false;
    // steady_clock ticks when the hold began; 0 while nothing is held.
    std::atomic<std::int64_t> holding_since_{0};
};

}  // namespace orvane::term
