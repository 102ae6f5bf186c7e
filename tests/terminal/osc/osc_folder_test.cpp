#include "terminal/osc/osc_folder.h"

#include <gtest/gtest.h>

using namespace orvane::term;

namespace {
const std::string ESC = "\x1b";
const std::string BEL = "\x07";
const std::string ST = ESC + "\\";
}  // namespace

TEST(ParseOscFolder, Reports) {
    struct Case {
        std::string payload;
        std::optional<std::string> folder;
    } cases[] = {
        {"9;9;C:\\Work", "C:\\Work"},
        {"9;9;  \"C:\\Program Files\"  ", "C:\\Program Files"},
        {"9;9;\xE3\x80\x80\"\"/home/me\"\"\xC2\xA0", "/home/me"},
        {"9;9;", std::nullopt},
        {"9;9;   \"\" ", std::nullopt},
        {"9;9;C:/x/", "C:/x/"},  // kept as reported
        {"9;8;C:\\x", std::nullopt},
        {"9;", std::nullopt},
        {"7;file://host/C:/Users/me", "C:\\Users\\me"},
        {"7;file:///home/me", "/home/me"},
        {"7;file://host", std::nullopt},
        {"7;FILE://host/home/me", std::nullopt},
        {"7;http://host/home/me", std::nullopt},
        {"7;file://h/a%20b", "/a b"},
        {"7;file://h/C:%2fx%2Fy", "C:\\x\\y"},
        {"7;file://h/a%zz", "/a%zz"},
        {"7;file://h/a%\xC3\xA9", "/a%\xC3\xA9"},
        {"7;file://h/a%2", "/a%2"},
        {"7;file://h/a%", "/a%"},
        {"7;file://h/%C3%A9t%C3", "/\xC3\xA9t\xEF\xBF\xBD"},
        {"7;file://h/x:", "x:"},     // the second byte is not tested
        {"7;file://h/xy:/a", "/xy:/a"},
        {"0;title", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_osc_folder(c.payload), c.folder) << c.payload;
}

TEST(OscScanner, FindsReportsAcrossChunks) {
    OscScanner s;
    EXPECT_EQ(s.scan("out" + ESC), std::nullopt);
    EXPECT_EQ(s.scan("]9;9;C:\\a"), std::nullopt);
    EXPECT_EQ(s.scan(BEL + "more"), "C:\\a");
    EXPECT_EQ(s.state(), OscScanState::Ground);
    // ST as terminator, split between its two bytes.
    EXPECT_EQ(s.scan(ESC + "]7;file:///srv" + ESC), std::nullopt);
    EXPECT_EQ(s.scan("\\"), "/srv");
}

TEST(OscScanner, LastFolderInAChunkWins) {
    OscScanner s;
    EXPECT_EQ(s.scan(ESC + "]9;9;one" + BEL + ESC + "]9;9;two" + ST), "two");
    EXPECT_EQ(s.scan(ESC + "]9;9;one" + BEL + ESC + "]9;9;" + BEL + ESC + "]0;title" + BEL), "one");
    EXPECT_EQ(s.scan("no report here"), std::nullopt);
}

TEST(OscScanner, EscapeRules) {
    OscScanner s;
    EXPECT_EQ(s.scan(ESC + ESC + "]9;9;x" + BEL), "x") << "ESC ESC ] outside a report starts one";
    EXPECT_EQ(s.scan(ESC + "]9;9;x" + ESC + ESC + "]9;9;y" + BEL), std::nullopt)
        << "ESC ESC inside a report abandons it";
    EXPECT_EQ(s.scan(ESC + "]9;9;x" + ESC + "]9;9;z" + BEL), "z") << "ESC ] inside a report restarts it";
    EXPECT_EQ(s.scan(ESC + "[0m" + ESC + "]9;9;w" + BEL), "w");
}

TEST(OscScanner, PayloadIsBounded) {
    OscScanner s;
    std::string exact = "9;9;" + std::string(4096 - 4, 'a');
    EXPECT_EQ(s.scan(ESC + "]" + exact + BEL), std::string(4092, 'a'));
    std::string over = "9;9;" + std::string(4096 - 4, 'b') + "c";
    // Abandoned at byte 4,097; the rest up to the BEL is plain output.
    EXPECT_EQ(s.scan(ESC + "]" + over + BEL), std::nullopt);
    EXPECT_EQ(s.state(), OscScanState::Ground);
    std::string over_then_report = "9;9;" + std::string(4097, 'b') + ESC + "]9;9;after" + BEL;
    EXPECT_EQ(s.scan(ESC + "]" + over_then_report), "after");
}
