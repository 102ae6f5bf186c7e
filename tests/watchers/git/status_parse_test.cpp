// Decoding git's status and numstat output, as git prints it with -z.
#include <gtest/gtest.h>

#include "watchers/git/git_status.h"

namespace orvane {
namespace {

using namespace std::string_literals;

struct StatusCase {
    std::string out;
    std::string branch;
    std::uint32_t ahead, behind;
    std::vector<GitFileChange> files;
};

TEST(ParseStatusOutput, Cases) {
    const StatusCase cases[] = {
        {"## main...origin/main [ahead 2, behind 5]\0"s, "main", 2, 5, {}},
        {"## main...origin/main [gone]\0"s, "main", 0, 0, {}},
        {"## No commits yet on trunk\0"s, "trunk", 0, 0, {}},
        {"## HEAD (no branch)\0"s, "HEAD (no branch)", 0, 0, {}},
        {"## main [\0?? a\0"s, "main", 0, 0, {{"??", "a"}}},  // the watcher goes on
        {"## \0"s, "", 0, 0, {}},
        {"## feature/x...origin/feature/x [behind 7]\0"s, "feature/x", 0, 7, {}},
        {"## m...o [ahead +3]\0"s, "m", 3, 0, {}},
        {"## m...o [ahead 4294967296, behind 4294967295]\0"s, "m", 0, 4294967295u, {}},
        {"## m...o [ahead x1]\0"s, "m", 0, 0, {}},
        // A rename record is followed by its source path, which is no file.
        {"## main\0R  new.txt\0old.txt\0 M b\0"s, "main", 0, 0, {{"R ", "new.txt"}, {" M", "b"}}},
        {" C copy\0orig\0"s, "", 0, 0, {{" C", "copy"}}},
        // Names reach the list exactly: spaces, quotes, arrows, non-ASCII.
        {"?? a b.txt\0?? \"q\".txt\0?? x -> y\0?? caf\xc3\xa9\0"s, "", 0, 0,
         {{"??", "a b.txt"}, {"??", "\"q\".txt"}, {"??", "x -> y"}, {"??", "caf\xc3\xa9"}}},
        // Fewer than four bytes: ignored.
        {"M\0ab\0abc\0?? z"s, "", 0, 0, {{"??", "z"}}},
        {""s, "", 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        GitStatus s = parse_status_output(c.out);
        EXPECT_TRUE(s.is_repo);
        EXPECT_EQ(s.branch, c.branch);
        EXPECT_EQ(s.ahead, c.ahead);
        EXPECT_EQ(s.behind, c.behind);
        EXPECT_EQ(s.files, c.files);
    }
}

TEST(AddNumstatTotals, Cases) {
    struct Case {
        std::string out;
        std::uint32_t added, removed;
    } cases[] = {
        {"-\t-\tpicture.png\n", 0, 0},
        {"12\t3\ta.txt\n", 12, 3},
        {"12\t3\ta.txt\n1\t0\tb\r\n-\t-\tbin\n4\t4\tlast", 17, 7},
        {"5\n", 5, 0},          // no tab: no second field
        {"5\t7", 5, 7},         // no second tab
        {"x\t4\tf\n", 0, 4},
        {"", 0, 0},
        {"4294967295\t0\ta\n1\t0\tb\n", 4294967295u, 0},  // saturates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        GitStatus s;
        add_numstat_totals(c.out, s);
        EXPECT_EQ(s.added, c.added);
        EXPECT_EQ(s.removed, c.removed);
    }
}

}  // namespace
}  // namespace orvane
