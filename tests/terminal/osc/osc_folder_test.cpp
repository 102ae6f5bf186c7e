/*
 * Tests parse_osc_folder and OscScanner. parse_osc_folder turns the text of an OSC 9;9 or OSC 7
 * report into an absolute folder. OscScanner finds those reports in shell output that arrives in
 * chunks. The folder constants differ per platform, so each case is absolute on the system the
 * test runs on. Each scanner test feeds its chunks in order to one scanner, so what one call
 * leaves unfinished carries into the next call.
 */
#include "terminal/osc/osc_folder.h"

#include <gtest/gtest.h>

using namespace orvane::term;

namespace {
const std::string ESC = "\x1b";
const std::string BEL = "\x07";
// ST, ESC followed by a backslash, ends a report as BEL does.
const std::string ST = ESC + "\\";
// Absolute folders as this system writes them.
#ifdef _WIN32
const std::string kWork = "C:\\Work", kProgramFiles = "C:\\Program Files", kSlashes = "C:/x/";
const std::string R = "C:\\";
#else
// R is the root of an absolute path, so R + name is absolute on either platform.
const std::string R = "/";
const std::string kWork = "/home/me", kProgramFiles = "/opt/Program Files", kSlashes = "//x/";
#endif
}  // namespace

// A folder relative to nothing would be taken relative to the program's own
// folder (by git, a new tab, a copied path), and a NUL would cut the path
// short where it is handed on: neither is a folder.
TEST(ParseOscFolder, RelativeFoldersAndNulsAreRefused) {
    // On Windows a drive without a backslash (C:work) is relative and a share path is absolute.
    // Elsewhere only a leading slash makes a path absolute. A percent-encoded NUL refuses the
    // report, while other control bytes such as %01 are kept.
    struct Case {
        std::string payload;
        std::optional<std::string> folder;
    } cases[] = {
        {"9;9;src", std::nullopt},
        {"9;9;..\\..", std::nullopt},
        {"9;9;\"./x\"", std::nullopt},
#ifdef _WIN32
        {"9;9;C:work", std::nullopt},
        {"9;9;\\\\server\\share", "\\\\server\\share"},
        {"9;9;/home/me", std::nullopt},
#else
        {"9;9;C:\\Work", std::nullopt},
        {"9;9;/home/me", "/home/me"},
#endif
        {"7;file://h/home/a%00b", std::nullopt},
        {"7;file://h/a%00", std::nullopt},
        {"7;file://h/a%01b", "/a\x01" "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_osc_folder(c.payload), c.folder) << c.payload;
}

TEST(ParseOscFolder, Reports) {
    struct Case {
        std::string payload;
        std::optional<std::string> folder;
    } cases[] = {
        {"9;9;" + kWork, kWork},
        {"9;9;  \"" + kProgramFiles + "\"  ", kProgramFiles},
        {"9;9;\xE3\x80\x80\"\"" + kWork + "\"\"\xC2\xA0", kWork},
        {"9;9;", std::nullopt},
        {"9;9;   \"\" ", std::nullopt},
        {"9;9;" + kSlashes, kSlashes},  // kept as reported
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

// A report split after ESC, or between the two bytes of ST, is completed by the next chunk. The
// call that sees the terminator returns the folder.
TEST(OscScanner, FindsReportsAcrossChunks) {
    OscScanner s;
    EXPECT_EQ(s.scan("out" + ESC), std::nullopt);
    EXPECT_EQ(s.scan("]9;9;" + kWork), std::nullopt);
    EXPECT_EQ(s.scan(BEL + "more"), kWork);
    EXPECT_EQ(s.state(), OscScanState::Ground);
    // ST as terminator, split between its two bytes.
    EXPECT_EQ(s.scan(ESC + "]7;file:///srv" + ESC), std::nullopt);
    EXPECT_EQ(s.scan("\\"), "/srv");
}

// Of several reports in one chunk, the last folder is returned. An empty report or a title after
// it does not wipe out the earlier folder.
TEST(OscScanner, LastFolderInAChunkWins) {
    OscScanner s;
    EXPECT_EQ(s.scan(ESC + "]9;9;" + R + "one" + BEL + ESC + "]9;9;" + R + "two" + ST), R + "two");
    EXPECT_EQ(s.scan(ESC + "]9;9;" + R + "one" + BEL + ESC + "]9;9;" + BEL + ESC + "]0;title" + BEL), R + "one");
    EXPECT_EQ(s.scan("no report here"), std::nullopt);
}

TEST(OscScanner, EscapeRules) {
    OscScanner s;
    EXPECT_EQ(s.scan(ESC + ESC + "]9;9;" + R + "x" + BEL), R + "x") << "ESC ESC ] outside a report starts one";
    EXPECT_EQ(s.scan(ESC + "]9;9;" + R + "x" + ESC + ESC + "]9;9;" + R + "y" + BEL), std::nullopt)
        << "ESC ESC inside a report abandons it";
    EXPECT_EQ(s.scan(ESC + "]9;9;" + R + "x" + ESC + "]9;9;" + R + "z" + BEL), R + "z") << "ESC ] inside a report restarts it";
    EXPECT_EQ(s.scan(ESC + "[0m" + ESC + "]9;9;" + R + "w" + BEL), R + "w");
}

// The payload may be 4096 bytes after ESC ]. Exactly 4096 still parses. One byte more abandons the
// report and returns to Ground, and a later ESC ] starts a new report.
TEST(OscScanner, PayloadIsBounded) {
    OscScanner s;
    std::string exact = "9;9;" + R + std::string(4096 - 4 - R.size(), 'a');
    EXPECT_EQ(s.scan(ESC + "]" + exact + BEL), R + std::string(4092 - R.size(), 'a'));
    std::string over = "9;9;" + std::string(4096 - 4, 'b') + "c";
    // Abandoned at byte 4,097; the rest up to the BEL is plain output.
    EXPECT_EQ(s.scan(ESC + "]" + over + BEL), std::nullopt);
    EXPECT_EQ(s.state(), OscScanState::Ground);
    std::string over_then_report = "9;9;" + std::string(4097, 'b') + ESC + "]9;9;" + R + "after" + BEL;
    EXPECT_EQ(s.scan(ESC + "]" + over_then_report), R + "after");
}
