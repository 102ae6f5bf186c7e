#pragma once
// Deterministic terminal-output corpora for the engine benchmark and the
// differential tests: what shells, ls, editors and full-screen programs write.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::bench {

// Small deterministic generator (xorshift), so corpora are the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9e3779b97f4a7c15ull + 1) {}
    uint64_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    unsigned below(unsigned n) { return unsigned(next() % n); }

private:
    uint64_t s_;
};

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

inline std::string word(Rng& r) {
    std::string w;
    unsigned n = 1 + r.below(10);
    for (unsigned i = 0; i < n; ++i) w += char('a' + r.below(26));
    return w;
}

// Plain text lines as a compiler or cat would write them.
inline std::string corpus_plain(std::size_t bytes) {
    Rng r(1);
    std::string out;
    while (out.size() < bytes) {
        unsigned len = 20 + r.below(100);
        std::size_t start = out.size();
        while (out.size() - start < len) {
            out += word(r);
            out += ' ';
        }
        out += "\r\n";
    }
    return out;
}

// `ls --color` style: short coloured names in columns.
inline std::string corpus_sgr(std::size_t bytes) {
    Rng r(2);
    static const char* kStyles[] = {"01;34", "01;32", "01;36", "00", "40;33;01", "01;35", "01;31", "38;5;208",
                                    "38;2;255;128;0", "04;33"};
    std::string out;
    while (out.size() < bytes) {
        for (int col = 0; col < 5; ++col) {
            out += "\x1b[0m\x1b[";
            out += kStyles[r.below(10)];
            out += 'm';
            std::string name = word(r) + (r.below(3) ? "." + word(r).substr(0, 3) : "");
            out += name;
            out += "\x1b[0m";
            out.append(name.size() < 18 ? 18 - name.size() : 1, ' ');
        }
        out += "\r\n";
    }
    return out;
}

// CJK text with emoji and some ASCII.
inline std::string corpus_cjk(std::size_t bytes) {
    Rng r(3);
    static const char32_t kEmoji[] = {0x1f600, 0x1f680, 0x1f525, 0x2705, 0x1f389, 0x1f44d, 0x1f914, 0x1f4a1};
    std::string out;
    while (out.size() < bytes) {
        unsigned len = 10 + r.below(40);
        for (unsigned i = 0; i < len; ++i) {
            unsigned k = r.below(20);
            if (k < 12) append_utf8(out, char32_t(0x4e00 + r.below(0x5000)));
            else if (k < 15) append_utf8(out, char32_t(0x3041 + r.below(80)));
            else if (k < 17) append_utf8(out, kEmoji[r.below(8)]);
            else out += word(r) + " ";
        }
        out += "\r\n";
    }
    return out;
}

// Full-screen redraws as editors and monitors do: cursor moves, line
// erases, coloured status lines, on an 80x24 screen.
inline std::string corpus_redraw(std::size_t bytes) {
    Rng r(4);
    std::string out;
    while (out.size() < bytes) {
        out += "\x1b[?2026h\x1b[H\x1b[?25l";
        for (int row = 1; row <= 24 && out.size() < bytes + 4096; ++row) {
            out += "\x1b[" + std::to_string(row) + ";1H";
            if (row == 24) {
                out += "\x1b[7m -- INSERT -- " + word(r) + ".cpp \x1b[27m\x1b[K";
                continue;
            }
            out += "\x1b[38;5;244m" + std::to_string(100 + row) + "\x1b[39m ";
            unsigned n = r.below(8);
            for (unsigned i = 0; i < n; ++i) {
                if (r.below(4) == 0) out += "\x1b[1;34m" + word(r) + "\x1b[22;39m ";
                else out += word(r) + ' ';
            }
            out += "\x1b[K";
        }
        out += "\x1b[" + std::to_string(1 + r.below(23)) + ";" + std::to_string(1 + r.below(70)) + "H\x1b[?25h";
        out += "\x1b[?2026l";
    }
    return out;
}

// Output scrolling inside a region (a pager or a split pane) with a fixed
// status line, and reverse scrolls now and then.
inline std::string corpus_region(std::size_t bytes) {
    Rng r(5);
    std::string out = "\x1b[2;23r";
    while (out.size() < bytes) {
        out += "\x1b[24;1H\x1b[7mstatus " + word(r) + "\x1b[0m\x1b[K\x1b[23;1H";
        for (int i = 0; i < 20; ++i) {
            out += "\n\r";
            unsigned len = 5 + r.below(12);
            for (unsigned k = 0; k < len; ++k) out += word(r) + ' ';
        }
        if (r.below(3) == 0) out += "\x1b[2;1H\x1bM\x1bM\x1b[1mreverse\x1b[0m";
    }
    out += "\x1b[r";
    return out;
}

// Counting lines as `seq` writes them through a terminal (the line
// discipline turns each LF into CR LF): a few digits, then a line into history.
inline std::string corpus_short_lines(std::size_t bytes) {
    std::string out;
    for (unsigned long i = 1; out.size() < bytes; ++i) {
        out += std::to_string(i);
        out += "\r\n";
    }
    return out;
}

struct Corpus {
    const char* name;
    std::string bytes;
};

inline std::vector<Corpus> all_corpora(std::size_t bytes) {
    return {{"plain", corpus_plain(bytes)},
            {"sgr_ls", corpus_sgr(bytes)},
            {"cjk_emoji", corpus_cjk(bytes)},
            {"redraw", corpus_redraw(bytes)},
            {"region_scroll", corpus_region(bytes)},
            {"short_lines", corpus_short_lines(bytes)}};
}

}  // namespace orvane::bench
