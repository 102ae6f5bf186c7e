#pragma once
// DEC/ECMA-48 escape-sequence state machine with UTF-8 decoding. It hands
// printable text, controls and complete sequences to a ParserSink (the
// Terminal, or a test's recorder), so it can be tested and fuzzed alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::term {

// CSI/DCS parameters: at most kMax values, each saturating at 65535. A value
// written after ':' is a sub-parameter of the value before it.
struct Params {
    static constexpr std::size_t kMax = 32;
    uint16_t value[kMax];
    uint32_t sub_mask = 0;  // bit i: value i followed a ':'
    uint32_t empty_mask = 0;  // bit i: value i had no digits (read as 0)
    uint8_t count = 0;

    unsigned get(std::size_t i, unsigned def = 0) const { return i < count ? value[i] : def; }
    // A parameter where 0 or missing means def (most cursor moves: 1).
    unsigned at_least(std::size_t i, unsigned def) const {
        unsigned v = get(i, 0);
        return v == 0 ? def : v;
    }
    bool is_sub(std::size_t i) const { return i < count && (sub_mask >> i) & 1u; }
    bool is_empty(std::size_t i) const { return i < count && (empty_mask >> i) & 1u; }
    // Number of values in the group that starts at i (the value and its sub-parameters).
    std::size_t group_len(std::size_t i) const {
        std::size_t j = i + 1;
        while (j < count && is_sub(j)) ++j;
        return j - i;
    }
};

// What the parser finds, in stream order. Printable ASCII comes in runs, so
// plain text costs one call per run rather than one per byte.
class ParserSink {
public:
    virtual void print_ascii(const uint8_t* s, std::size_t n) = 0;
    virtual void print(char32_t c) = 0;  // one decoded character (U+FFFD for invalid UTF-8)
    // Decoded characters that came one after another (non-ASCII text comes
    // in runs too, so a line of it costs one call rather than one per character).
    virtual void print_text(const char32_t* s, std::size_t n) = 0;
    virtual void execute(uint8_t control) = 0;
    virtual void esc_dispatch(const uint8_t* intermediates, std::size_t n_inter, uint8_t final) = 0;
    // Returns true to stop the parser right after this sequence (a
    // synchronized update opened: the caller holds what follows).
    virtual bool csi_dispatch(const Params& params, uint8_t prefix, const uint8_t* intermediates,
                              std::size_t n_inter, uint8_t final) = 0;
    virtual void osc_dispatch(std::string_view payload, bool bel_terminated) = 0;
    // A device control string ended by ST: its parameters, intermediates,
    // final byte and data (at most Parser::kMaxDcs bytes; a longer string
    // is dropped whole).
    virtual void dcs_dispatch(const Params&, uint8_t /*prefix*/, const uint8_t* /*intermediates*/,
                              std::size_t /*n_inter*/, uint8_t /*final*/, std::string_view /*data*/) {}
    // A byte from 0xA0 on that begins no UTF-8 character where it stands.
    virtual void print_raw_byte(uint8_t) { print(0xfffd); }

protected:
    ~ParserSink() = default;
};

class Parser {
public:
    // Longest OSC payload kept; a longer sequence is dropped whole.
    static constexpr std::size_t kMaxOsc = 1024 * 1024;
    // Longest device control string kept (the queries answered are short).
    static constexpr std::size_t kMaxDcs = 256;

    // Feeds n bytes; returns how many were consumed. It stops early, right
    // after the sequence that opened a synchronized update.
    std::size_t advance(ParserSink& sink, const uint8_t* p, std::size_t n);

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

    // A CSI held whole in the buffer with nothing but a private marker,
    // digits and separators before its final byte is read in one loop:
    // returns the final byte's index, or 0 to leave it to the state machine
    // (which reads it again from its ESC).
    std::size_t csi_run(const uint8_t* p, std::size_t from, std::size_t n);
    void clear_sequence();
    void param_digit(uint8_t b);
    void param_separator(uint8_t b);
    void push_param();
    void finish_params();
    void collect(uint8_t b);
    void utf8_byte(ParserSink& sink, uint8_t b);
    void utf8_flush_invalid(ParserSink& sink);
    void dcs_end(ParserSink& sink);

    State state_ = State::Ground;
    // Sequence being collected.
    Params params_{};
    uint32_t cur_ = 0;
    bool param_started_ = false;
    bool param_digits_ = false;  // the value being read has a digit
    bool next_is_sub_ = false;
    uint8_t prefix_ = 0;  // private marker: ? > < =
    uint8_t inter_[2] = {0, 0};
    uint8_t n_inter_ = 0;
    bool inter_overflow_ = false;
    // OSC payload.
    std::string osc_;
    bool osc_overflow_ = false;
    // DCS final byte and data.
    uint8_t dcs_final_ = 0;
    std::string dcs_;
    bool dcs_overflow_ = false;
    // UTF-8 decoder.
    uint32_t u_cp_ = 0;
    uint8_t u_need_ = 0;
    uint8_t u_lo_ = 0x80, u_hi_ = 0xbf;  // range of the next continuation byte
    uint8_t u_lead_ = 0;  // the lead byte while no continuation byte has followed it
};

}  // namespace orvane::term
