#pragma once
// DEC/ECMA-48 escape-sequence state machine with UTF-8 decoding. It hands
// printable text, controls and complete sequences to a Terminal.

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane::term {

class Terminal;

// CSI/DCS parameters: at most kMax values, each saturating at 65535. A value
// written after ':' is a sub-parameter of the value before it.
struct Params {
    static constexpr std::size_t kMax = 32;
    uint16_t value[kMax];
    uint32_t sub_mask = 0;  // bit i: value i followed a ':'
    uint8_t count = 0;

    unsigned get(std::size_t i, unsigned def = 0) const { return i < count ? value[i] : def; }
    // A parameter where 0 or missing means def (most cursor moves: 1).
    unsigned at_least(std::size_t i, unsigned def) const {
        unsigned v = get(i, 0);
        return v == 0 ? def : v;
    }
    bool is_sub(std::size_t i) const { return i < count && (sub_mask >> i) & 1u; }
    // Number of values in the group that starts at i (the value and its sub-parameters).
    std::size_t group_len(std::size_t i) const {
        std::size_t j = i + 1;
        while (j < count && is_sub(j)) ++j;
        return j - i;
    }
};

class Parser {
public:
    // Longest OSC payload kept; a longer sequence is dropped whole.
    static constexpr std::size_t kMaxOsc = 1024 * 1024;

    // Feeds n bytes; returns how many were consumed. It stops early, right
    // after the sequence that opened a synchronized update.
    std::size_t advance(Terminal& term, const uint8_t* p, std::size_t n);

private:
    enum class State : uint8_t {
        Ground,
        Escape,
        EscapeIntermediate,
        CsiEntry,
        CsiParam,
        CsiIntermediate,
        CsiIgnore,
        DcsEntry,
        DcsParam,
        DcsIntermediate,
        DcsPassthrough,
        DcsIgnore,
        OscString,
        SosPmApcString,
    };

    void clear_sequence();
    void param_digit(uint8_t b);
    void param_separator(uint8_t b);
    void push_param();
    void finish_params();
    void collect(uint8_t b);
    void utf8_byte(Terminal& term, uint8_t b);
    void utf8_flush_invalid(Terminal& term);

    State state_ = State::Ground;
    // Sequence being collected.
    Params params_{};
    uint32_t cur_ = 0;
    bool param_started_ = false;
    bool next_is_sub_ = false;
    uint8_t prefix_ = 0;  // private marker: ? > < =
    uint8_t inter_[2] = {0, 0};
    uint8_t n_inter_ = 0;
    bool inter_overflow_ = false;
    // OSC payload.
    std::string osc_;
    bool osc_overflow_ = false;
    // UTF-8 decoder.
    uint32_t u_cp_ = 0;
    uint8_t u_need_ = 0;
    uint8_t u_lo_ = 0x80, u_hi_ = 0xbf;  // range of the next continuation byte
};

}  // namespace orvane::term
