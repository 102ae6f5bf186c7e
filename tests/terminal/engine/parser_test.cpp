// The parser alone, through a sink that writes down what it is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/engine/parser.h"

namespace orvane::term {
namespace {

struct RecordingSink : ParserSink {
    std::vector<std::string> calls;
    bool stop_after_csi = false;

    void print_ascii(const uint8_t* s, std::size_t n) override {
        calls.push_back("text " + std::string(reinterpret_cast<const char*>(s), n));
    }
    void print(char32_t c) override {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
        calls.push_back(std::string("char ") + buf);
    }
    void print_text(const char32_t* s, std::size_t n) override {
        for (std::size_t i = 0; i < n; ++i) print(s[i]);
    }
    void execute(uint8_t b) override { calls.push_back("ctl " + std::to_string(b)); }
    void esc_dispatch(const uint8_t* in, std::size_t n, uint8_t final) override {
        calls.push_back("esc " + std::string(reinterpret_cast<const char*>(in), n) + char(final));
    }
    bool csi_dispatch(const Params& p, uint8_t prefix, const uint8_t* in, std::size_t n, uint8_t final) override {
        std::string s = "csi ";
        if (prefix) s += char(prefix);
        for (std::size_t i = 0; i < p.count; ++i) {
            if (i) s += p.is_sub(i) ? ':' : ';';
            s += std::to_string(p.value[i]);
        }
        calls.push_back(s + std::string(reinterpret_cast<const char*>(in), n) + char(final));
        return stop_after_csi;
    }
    void osc_dispatch(std::string_view payload, bool bel) override {
        calls.push_back("osc " + std::string(payload) + (bel ? " bel" : " st"));
    }

    std::string joined() const {
        std::string out;
        for (const auto& c : calls) out += (out.empty() ? "" : "|") + c;
        return out;
    }
};

std::size_t feed(Parser& parser, RecordingSink& sink, std::string_view bytes) {
    return parser.advance(sink, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ParserAlone, HandsOnTextControlsAndSequences) {
    struct Case {
        const char* input;
        const char* calls;
    } cases[] = {
        {"ab\r\ncd", "text ab|ctl 13|ctl 10|text cd"},
        {"\xc3\xa9\xe4\xb8\xad", "char U+00E9|char U+4E2D"},
        {"\xff" "a", "char U+FFFD|text a"},
        {"\x1b[1;22H", "csi 1;22H"},
        {"\x1b[?1049h", "csi ?1049h"},
        {"\x1b[4:3m\x1b[m", "csi 4:3m|csi m"},
        {"\x1b[99999m", "csi 65535m"},
        {"\x1b[2 q", "csi 2 q"},
        {"a\x1b[5\nB", "text a|ctl 10|csi 5B"},
        {"\x1b(0\x1b#6", "esc (0|esc #6"},
        {"\x1b]0;title\x07\x1b]2;t\x1b\\", "osc 0;title bel|osc 2;t st|esc \\"},
        {"\x1bP1$qm\x1b\\x", "esc \\|text x"},     // a device control string is skipped
        {"\x1b[12\x18x", "text x"},                 // CAN ends the sequence
    };
    for (const auto& c : cases) {
        Parser parser;
        RecordingSink sink;
        feed(parser, sink, c.input);
        EXPECT_EQ(sink.joined(), c.calls) << c.input;
    }
}

// Characters held whole in one buffer decode as they do byte by byte.
TEST(ParserAlone, DecodesUtf8AlikeWholeAndByteByByte) {
    struct Case {
        const char* input;
        const char* calls;
    } cases[] = {
        {"\xc2\xa3\xdf\xbf", "char U+00A3|char U+07FF"},
        {"\xe0\xa0\x80\xef\xbf\xbd", "char U+0800|char U+FFFD"},
        {"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", "char U+1F600|char U+10FFFF"},
        {"\xc0\xaf", "char U+FFFD|char U+FFFD"},                   // overlong
        {"\xe0\x80\x80", "char U+FFFD|char U+FFFD|char U+FFFD"},   // overlong
        {"\xed\xa0\x80", "char U+FFFD|char U+FFFD|char U+FFFD"},   // a surrogate
        {"\xf4\x90\x80\x80", "char U+FFFD|char U+FFFD|char U+FFFD|char U+FFFD"},  // past U+10FFFF
        {"\xe4\xb8" "a", "char U+FFFD|text a"},                      // cut short
        {"\xe4\xb8\xad\x1b[m\xe4", "char U+4E2D|csi m"},           // the last one waits for more
        // After a first character, as the rest of a run
        {"\xe4\xb8\xad\xee\x80\x80\xef\xbf\xbd\xe1\x80\x80", "char U+4E2D|char U+E000|char U+FFFD|char U+1000"},
        {"\xe4\xb8\xad\xed\xa0\x80", "char U+4E2D|char U+FFFD|char U+FFFD|char U+FFFD"},
        {"\xe4\xb8\xad\xe0\x80\x80", "char U+4E2D|char U+FFFD|char U+FFFD|char U+FFFD"},
        {"\xe4\xb8\xad\xe4\xc0\xad", "char U+4E2D|char U+FFFD|char U+FFFD|char U+FFFD"},
        {"\xe4\xb8\xad\xe4\xb8\xe4", "char U+4E2D|char U+FFFD"},
        {"\xe4\xb8\xad\xe4\xb8" "a", "char U+4E2D|char U+FFFD|text a"},
    };
    for (const auto& c : cases) {
        Parser whole, bytes;
        RecordingSink a, b;
        feed(whole, a, c.input);
        for (const char* q = c.input; *q; ++q) feed(bytes, b, std::string_view(q, 1));
        EXPECT_EQ(a.joined(), c.calls) << c.input;
        EXPECT_EQ(b.joined(), c.calls) << c.input;
    }
}

// A run of characters longer than the parser hands over at once arrives
// whole and in order.
TEST(ParserAlone, HandsOnALongRunOfCharactersWhole) {
    std::string input, expected;
    for (char32_t c = 0x4e00; c < 0x4e00 + 300; ++c) {
        input += char(0xe0 | (c >> 12));
        input += char(0x80 | ((c >> 6) & 0x3f));
        input += char(0x80 | (c & 0x3f));
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
        expected += (expected.empty() ? "char " : "|char ") + std::string(buf);
    }
    Parser parser;
    RecordingSink sink;
    feed(parser, sink, input + "x");
    EXPECT_EQ(sink.joined(), expected + "|text x");
}

// A sequence held whole in one buffer is read in one pass; fed a byte at a
// time it goes through the state machine. Both must hand on the same thing.
TEST(ParserAlone, ReadsSequencesAlikeWholeAndByteByByte) {
    const std::string many_params = [] {
        std::string s = "\x1b[";
        for (int i = 1; i <= 40; ++i) s += std::to_string(i) + ";";
        return s + "m";
    }();
    std::string many_calls = "csi ";
    for (int i = 1; i <= 32; ++i) many_calls += (i > 1 ? ";" : "") + std::to_string(i);
    many_calls += "m";
    std::string ones30;
    for (int i = 0; i < 30; ++i) ones30 += "1;";
    struct Case {
        std::string input;
        std::string calls;
    } cases[] = {
        {"\x1b[m\x1b[0m\x1b[;m\x1b[1;m", "csi m|csi 0m|csi 0;0m|csi 1;0m"},
        {"\x1b[38;2;255;128;0mx", "csi 38;2;255;128;0m|text x"},
        {"\x1b[38:2::1:2:3m", "csi 38:2:0:1:2:3m"},
        {"\x1b[4:3;1:2m", "csi 4:3;1:2m"},
        {"\x1b[65535;65536;4294967296;000000000000000000007m", "csi 65535;65535;65535;7m"},
        {"\x1b[?25;1049l\x1b[>c\x1b[=5u", "csi ?25;1049l|csi >c|csi =5u"},
        {"\x1b[1?m\x1b[2;<3mx", "text x"},  // a private marker after a parameter voids the sequence
        {"\x1b[3\r;4Hx", "ctl 13|csi 3;4H|text x"},
        {"\x1b[1 q\x1b[!p\x1b[1$p", "csi 1 q|csi !p|csi 1$p"},
        {many_params, many_calls},  // values past the 32nd are dropped
        {"\x1b[" + ones30 + "4:3:5m", "csi " + ones30 + "4:3m"},  // the 32nd a sub-parameter
    };
    for (const auto& c : cases) {
        Parser whole, bytes;
        RecordingSink a, b;
        feed(whole, a, c.input);
        for (char ch : c.input) feed(bytes, b, std::string_view(&ch, 1));
        EXPECT_EQ(a.joined(), c.calls) << c.input;
        EXPECT_EQ(b.joined(), c.calls) << c.input;
    }
}

// A run of printable text ends exactly at the first byte that is not
// printable, wherever it falls within the eight bytes read at once.
TEST(ParserAlone, EndsTextRunsAtTheFirstByteThatIsNotText) {
    const char stops[] = {'\x1f', '\x7f', '\x80', '\xff', '\x1b', '\0'};
    for (char stop : stops) {
        for (std::size_t len = 1; len <= 20; ++len) {
            std::string text(len, 'a');
            for (std::size_t k = 0; k < len; ++k) text[k] = char(' ' + k % 95);
            std::string input = text + stop + "0123456789";
            Parser parser;
            RecordingSink sink;
            feed(parser, sink, input);
            ASSERT_FALSE(sink.calls.empty());
            EXPECT_EQ(sink.calls[0], "text " + text) << int(stop) << " after " << len;
        }
    }
}

TEST(ParserAlone, StopsAfterASequenceTheSinkAsksToStopAt) {
    Parser parser;
    RecordingSink sink;
    sink.stop_after_csi = true;
    EXPECT_EQ(feed(parser, sink, "\x1b[?2026hxyz"), 8u);
    EXPECT_EQ(sink.joined(), "csi ?2026h");
    sink.stop_after_csi = false;
    EXPECT_EQ(feed(parser, sink, "xyz"), 3u);
    EXPECT_EQ(sink.joined(), "csi ?2026h|text xyz");
}

}  // namespace
}  // namespace orvane::term
