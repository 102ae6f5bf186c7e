#pragma once
// The escape-sequence processor: a DEC/ECMA-48 parser with UTF-8 decoding
// that applies output to a Terminal. One per output stream; it carries the
// parser state from one chunk to the next, and holds the bytes of an open
// synchronized update (mode 2026) until it closes.

#include <cstddef>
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

private:
    void flush_held(Terminal& term, std::size_t len);

    Parser parser_;
    std::string held_;
    bool holding_ = false;
};

}  // namespace orvane::term
