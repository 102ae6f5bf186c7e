#include "terminal/engine/parser.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace orvane::term {

namespace {
constexpr uint8_t ESC = 0x1b;
constexpr uint8_t BEL = 0x07;
constexpr uint8_t CAN = 0x18;
constexpr uint8_t SUB = 0x1a;
constexpr char32_t kReplacement = 0xfffd;
// Decoded characters handed over in one call at most.
constexpr std::size_t kTextRun = 128;

// Byte k of a word read from memory in bits 8k..8k+7, on any byte order.
inline std::uint64_t le64(std::uint64_t x) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(x);
    return x;
}

// A well-formed sequence of two to four bytes held whole from p: its length
// (with the character in cp), or 0 to leave it to the byte-wise decoder.
inline std::size_t decode_whole(const uint8_t* p, std::size_t avail, char32_t& cp) {
    const uint8_t b = p[0];
    if (b >= 0xc2 && b <= 0xdf) {
        if (avail >= 2 && (p[1] & 0xc0) == 0x80) {
            cp = char32_t(b & 0x1f) << 6 | (p[1] & 0x3f);
            return 2;
        }
    } else if (b >= 0xe0 && b <= 0xef) {
        const uint8_t lo = b == 0xe0 ? 0xa0 : 0x80, hi = b == 0xed ? 0x9f : 0xbf;
        if (avail >= 3 && p[1] >= lo && p[1] <= hi && (p[2] & 0xc0) == 0x80) {
            cp = char32_t(b & 0x0f) << 12 | char32_t(p[1] & 0x3f) << 6 | (p[2] & 0x3f);
            return 3;
        }
    } else if (b >= 0xf0 && b <= 0xf4) {
        const uint8_t lo = b == 0xf0 ? 0x90 : 0x80, hi = b == 0xf4 ? 0x8f : 0xbf;
        if (avail >= 4 && p[1] >= lo && p[1] <= hi && (p[2] & 0xc0) == 0x80 && (p[3] & 0xc0) == 0x80) {
            cp = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3f) << 12 | char32_t(p[2] & 0x3f) << 6 | (p[3] & 0x3f);
            return 4;
        }
    }
    return 0;
}
// Hands over the characters held whole from p[i] (the first already
// decoded) in runs; returns the index past them. Kept apart from the state
// machine's loop, which stays as small for other text.
[[gnu::noinline]] std::size_t print_decoded(ParserSink& sink, const uint8_t* p, std::size_t i, std::size_t n,
                                            char32_t cp, std::size_t len) {
    char32_t run[kTextRun];
    std::size_t k = 0;
    for (;;) {
        run[k++] = cp;
        i += len;
        if (k == kTextRun) {
            sink.print_text(run, k);
            k = 0;
        }
        // Most of CJK and much else: a lead byte E1..EC or EE..EF, whose two
        // continuation bytes may take any value.
        if (i + 3 <= n) {
            const uint8_t b = p[i];
            if (uint8_t(b - 0xe1) < 0x0f && b != 0xed && ((p[i + 1] & 0xc0) | ((p[i + 2] & 0xc0) >> 2)) == 0xa0) {
                cp = char32_t(b & 0x0f) << 12 | char32_t(p[i + 1] & 0x3f) << 6 | (p[i + 2] & 0x3f);
                len = 3;
                continue;
            }
        }
        if (i >= n || p[i] < 0xc2 || (len = decode_whole(p + i, n - i, cp)) == 0) break;
    }
    if (k > 0) sink.print_text(run, k);
    return i;
}

// The end of the run of printable ASCII that goes on from `from`. Eight
// bytes are looked at once; the lowest flagged byte of a word is exactly the
// first one that is not printable (the borrows and carries of the two tests
// only reach bytes above a flagged one).
inline std::size_t text_end(const uint8_t* p, std::size_t from, std::size_t n) {
    std::size_t j = from;
    for (; j + 8 <= n; j += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + j, 8);
        x = le64(x);
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        const std::uint64_t below_space = (x - 0x20 * ones) & ~x & highs;
        const std::uint64_t above_tilde = ((x + ones) | x) & highs;
        if (const std::uint64_t stop = below_space | above_tilde) return j + (std::size_t(std::countr_zero(stop)) >> 3);
    }
    while (j < n && p[j] >= 0x20 && p[j] < 0x7f) ++j;
    return j;
}
}  // namespace

void Parser::clear_sequence() {
    params_.count = 0;
    params_.sub_mask = 0;
    params_.empty_mask = 0;
    param_digits_ = false;
    cur_ = 0;
    param_started_ = false;
    next_is_sub_ = false;
    prefix_ = 0;
    n_inter_ = 0;
    inter_overflow_ = false;
}

void Parser::param_digit(uint8_t b) {
    param_started_ = true;
    param_digits_ = true;
    cur_ = cur_ * 10 + (b - '0');
    if (cur_ > 0xffff) cur_ = 0xffff;
}

void Parser::push_param() {
    if (params_.count < Params::kMax) {
        params_.value[params_.count] = uint16_t(cur_);
        if (next_is_sub_) params_.sub_mask |= 1u << params_.count;
        if (!param_digits_) params_.empty_mask |= 1u << params_.count;
        ++params_.count;
    }
    cur_ = 0;
    param_digits_ = false;
}

void Parser::param_separator(uint8_t b) {
    param_started_ = true;
    push_param();
    next_is_sub_ = b == ':';
}

void Parser::finish_params() {
    if (param_started_) push_param();
    param_started_ = false;
}

void Parser::collect(uint8_t b) {
    if (n_inter_ < sizeof inter_) inter_[n_inter_++] = b;
    else inter_overflow_ = true;
}

void Parser::utf8_flush_invalid(ParserSink& sink) {
    u_need_ = 0;
    // A lead byte alone may stand for a character of the set in GR.
    if (u_lead_) sink.print_raw_byte(u_lead_);
    else sink.print(kReplacement);
    u_lead_ = 0;
}

void Parser::dcs_end(ParserSink& sink) {
    if (!dcs_overflow_ && !inter_overflow_) sink.dcs_dispatch(params_, prefix_, inter_, n_inter_, dcs_final_, dcs_);
    dcs_.clear();
}

void Parser::utf8_byte(ParserSink& sink, uint8_t b) {
    if (u_need_ == 0) {
        if (b >= 0xc2 && b <= 0xdf) {
            u_cp_ = b & 0x1f;
            u_need_ = 1;
            u_lo_ = 0x80;
            u_hi_ = 0xbf;
        } else if (b >= 0xe0 && b <= 0xef) {
            u_cp_ = b & 0x0f;
            u_need_ = 2;
            u_lo_ = b == 0xe0 ? 0xa0 : 0x80;
            u_hi_ = b == 0xed ? 0x9f : 0xbf;
        } else if (b >= 0xf0 && b <= 0xf4) {
            u_cp_ = b & 0x07;
            u_need_ = 3;
            u_lo_ = b == 0xf0 ? 0x90 : 0x80;
            u_hi_ = b == 0xf4 ? 0x8f : 0xbf;
        } else if (b >= 0xa0) {
            sink.print_raw_byte(b);
            return;
        } else {
            sink.print(kReplacement);
            return;
        }
        u_lead_ = b;
        return;
    }
    // Caller guarantees a continuation byte within [u_lo_, u_hi_].
    u_lead_ = 0;
    u_cp_ = (u_cp_ << 6) | (b & 0x3f);
    u_lo_ = 0x80;
    u_hi_ = 0xbf;
    if (--u_need_ == 0) sink.print(char32_t(u_cp_));
}

[[gnu::always_inline]] inline std::size_t Parser::csi_run(const uint8_t* p, std::size_t from, std::size_t n) {
    // Locals rather than members, so the loop keeps them in registers. Each
    // parameter's digits are read in their own loop up to the byte after them.
    std::size_t j = from;
    if (j >= n) return 0;
    uint8_t c = p[j];
    uint8_t prefix = 0;
    if (c >= 0x3c && c <= 0x3f) {
        prefix = c;
        if (++j >= n) return 0;
        c = p[j];
    }
    uint32_t sub_mask = 0, empty_mask = 0;
    unsigned count = 0;
    if (c < 0x40) {
        for (;;) {
            uint32_t v = 0;
            const bool digits = unsigned(c - '0') <= 9u;
            if (j + 4 <= n) {
                // Up to three digits (most values) need no bound checks and
                // cannot pass 65535; longer values go on below.
                unsigned d = unsigned(c - '0');
                if (d <= 9u) {
                    v = d;
                    if ((d = unsigned(p[j + 1] - '0')) > 9u) {
                        j += 1;
                    } else {
                        v = v * 10 + d;
                        if ((d = unsigned(p[j + 2] - '0')) > 9u) {
                            j += 2;
                        } else {
                            v = v * 10 + d;
                            j += 3;
                        }
                    }
                    c = p[j];
                }
            }
            while (unsigned(c - '0') <= 9u) {
                v = v * 10 + (c - '0');
                v = v > 0xffff ? 0xffff : v;
                if (++j >= n) return 0;
                c = p[j];
            }
            if (count < Params::kMax) {
                if (!digits) empty_mask |= 1u << count;
                params_.value[count++] = uint16_t(v);
            }
            if (c != ';') {
                if (c != ':') break;
                // The value after a ':' is a sub-parameter of the one before.
                if (count < Params::kMax) sub_mask |= 1u << count;
            }
            if (++j >= n) return 0;
            c = p[j];
        }
    }
    if (c < 0x40 || c >= 0x7f) return 0;
    params_.count = uint8_t(count);
    params_.sub_mask = sub_mask;
    params_.empty_mask = empty_mask;
    prefix_ = prefix;
    n_inter_ = 0;
    inter_overflow_ = false;
    return j;
}

std::size_t Parser::advance(ParserSink& sink, const uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        uint8_t b = p[i];

        if (state_ == State::Ground) {
            if (u_need_ == 0) {
                // Text, controls and control sequences held whole, back to
                // back: most of any output, read without leaving this loop.
                for (;;) {
                    b = p[i];
                    if (b >= 0x20 && b < 0x7f) {
                        const std::size_t j = text_end(p, i + 1, n);
                        sink.print_ascii(p + i, j - i);
                        i = j;
                    } else if (b == ESC) {
                        if (i + 1 >= n || p[i + 1] != '[') break;
                        const std::size_t fin = csi_run(p, i + 2, n);
                        if (fin == 0) break;
                        i = fin + 1;
                        if (sink.csi_dispatch(params_, prefix_, inter_, 0, p[fin])) return i;
                    } else if (b < 0x20) {
                        if (b != CAN && b != SUB) sink.execute(b);
                        ++i;
                    } else {
                        break;
                    }
                    if (i >= n) return n;
                }
            } else {
                if (b >= u_lo_ && b <= u_hi_) {
                    utf8_byte(sink, b);
                    ++i;
                } else {
                    utf8_flush_invalid(sink);  // then look at b again
                }
                continue;
            }
            if (b >= 0x80) {
                // Characters held whole in the buffer are decoded at once.
                char32_t cp;
                std::size_t len = decode_whole(p + i, n - i, cp);
                if (len == 0) {
                    utf8_byte(sink, b);
                    ++i;
                    continue;
                }
                i = print_decoded(sink, p, i, n, cp, len);
                continue;
            }
            ++i;
            if (b == ESC) {
                // A sequence not held whole: byte by byte from here.
                clear_sequence();
                state_ = State::Escape;
            }
            continue;  // DEL is ignored
        }

        ++i;
        // Transitions from any state.
        if (b == CAN || b == SUB) {
            if (state_ == State::OscString) osc_.clear();
            dcs_.clear();
            state_ = State::Ground;
            continue;
        }
        if (b == ESC) {
            if (state_ == State::OscString) {
                if (!osc_overflow_) sink.osc_dispatch(osc_, false);
                osc_.clear();
            } else if (state_ == State::DcsPassthrough) {
                dcs_end(sink);
            }
            clear_sequence();
            state_ = State::Escape;
            continue;
        }

        switch (state_) {
        case State::Ground:
            break;

        case State::Escape:
            if (b < 0x20) {
                sink.execute(b);
            } else if (b < 0x30) {
                collect(b);
                state_ = State::EscapeIntermediate;
            } else if (b == '[') {
                state_ = State::CsiEntry;
            } else if (b == ']') {
                osc_.clear();
                osc_overflow_ = false;
                state_ = State::OscString;
            } else if (b == 'P') {
                state_ = State::DcsEntry;
            } else if (b == 'X' || b == '^' || b == '_') {
                state_ = State::SosPmApcString;
            } else if (b < 0x7f) {
                state_ = State::Ground;
                sink.esc_dispatch(inter_, n_inter_, b);
            }
            break;

        case State::EscapeIntermediate:
            if (b < 0x20) {
                sink.execute(b);
            } else if (b < 0x30) {
                collect(b);
            } else if (b < 0x7f) {
                state_ = State::Ground;
                if (!inter_overflow_) sink.esc_dispatch(inter_, n_inter_, b);
            }
            break;

        case State::CsiEntry:
        case State::CsiParam:
        case State::CsiIntermediate:
            if (b < 0x20) {
                sink.execute(b);
            } else if (b < 0x30) {
                collect(b);
                state_ = State::CsiIntermediate;
            } else if (b < 0x40) {
                if (state_ == State::CsiIntermediate) {
                    state_ = State::CsiIgnore;
                } else if (b <= '9') {
                    param_digit(b);
                    state_ = State::CsiParam;
                } else if (b == ';' || b == ':') {
                    param_separator(b);
                    state_ = State::CsiParam;
                } else if (state_ == State::CsiEntry) {
                    prefix_ = b;
                    state_ = State::CsiParam;
                } else {
                    state_ = State::CsiIgnore;
                }
            } else if (b < 0x7f) {
                state_ = State::Ground;
                finish_params();
                if (!inter_overflow_ && sink.csi_dispatch(params_, prefix_, inter_, n_inter_, b)) return i;
            }
            break;

        case State::CsiIgnore:
            if (b < 0x20) sink.execute(b);
            else if (b >= 0x40 && b < 0x7f) state_ = State::Ground;
            break;

        case State::DcsEntry:
        case State::DcsParam:
        case State::DcsIntermediate:
            // Controls inside the header are ignored.
            if (b < 0x20) {
            } else if (b < 0x30) {
                collect(b);
                state_ = State::DcsIntermediate;
            } else if (b < 0x40) {
                if (state_ == State::DcsIntermediate || b == ':' || (state_ == State::DcsParam && b >= 0x3c)) {
                    state_ = State::DcsIgnore;
                } else if (b <= '9') {
                    param_digit(b);
                    state_ = State::DcsParam;
                } else if (b == ';') {
                    param_separator(b);
                    state_ = State::DcsParam;
                } else {
                    prefix_ = b;
                    state_ = State::DcsParam;
                }
            } else if (b < 0x7f) {
                finish_params();
                dcs_final_ = b;
                dcs_.clear();
                dcs_overflow_ = false;
                state_ = State::DcsPassthrough;
            }
            break;

        case State::DcsPassthrough:
            if (b >= 0x20 && b < 0x7f) {
                if (dcs_.size() < kMaxDcs) dcs_.push_back(char(b));
                else dcs_overflow_ = true;
            }
            break;

        case State::DcsIgnore:
        case State::SosPmApcString:
            break;

        case State::OscString:
            if (b == BEL) {
                state_ = State::Ground;
                if (!osc_overflow_) sink.osc_dispatch(osc_, true);
                osc_.clear();
            } else if (b >= 0x20) {
                if (osc_.size() < kMaxOsc) osc_.push_back(char(b));
                else osc_overflow_ = true;
            }
            break;
        }
    }
    return n;
}

}  // namespace orvane::term
