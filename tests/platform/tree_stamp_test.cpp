/*
 * Checks tree_stamp, a value for a folder tree that must change with the tree's content and stay
 * put otherwise. A temporary Folder with a clock-based name holds each test's files and is removed
 * when it goes out of scope. The tests call tree_stamp with a skip list and an entry limit and
 * compare the stamps before and after each change. They also check what an exceeded limit and a
 * missing root give.
 */
#include "platform/tree_stamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace orvane::platform;
namespace fs = std::filesystem;

namespace {

struct Folder {
    // The steady clock's tick count keeps names apart between runs; the constructor creates the
    // folder with its sub folder.
    fs::path path = fs::temp_directory_path() /
                    ("orvane-stamp-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    Folder() { fs::create_directories(path / "sub"); }
    ~Folder() {
        // The error_code overload keeps a failed removal in the destructor from throwing.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

}  // namespace

// Every kind of change below the root gives a new number; a tree left alone
// keeps its number, and what is skipped never counts.
TEST(TreeStamp, ChangesWithTheTreeAndIgnoresWhatIsSkipped) {
    Folder f;
    write(f.path / "a.txt", "one");
    write(f.path / "sub" / "b.txt", "two");
    fs::create_directories(f.path / "skipped");
    fs::create_directories(f.path / "sub" / "deep");
    // The first list names a folder and the second a path below the root; the checks that follow
    // show the contents of both stay out of the stamp.
    const TreeSkip skip{{"skipped"}, {"sub/deep"}};
    auto stamp = [&] { return tree_stamp(f.path, skip, 100); };
    auto before = stamp();
    ASSERT_TRUE(before);
    EXPECT_EQ(stamp(), before);

    write(f.path / "skipped" / "x", "ignored");
    write(f.path / "sub" / "deep" / "y", "ignored too");
    EXPECT_EQ(stamp(), before);

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a file written", [&] { write(f.path / "sub" / "b.txt", "longer text"); }},
        {"a file added", [&] { write(f.path / "sub" / "c.txt", "x"); }},
        {"a file renamed", [&] { fs::rename(f.path / "sub" / "c.txt", f.path / "sub" / "d.txt"); }},
        {"a file removed", [&] { fs::remove(f.path / "a.txt"); }},
        {"a folder added", [&] { fs::create_directories(f.path / "sub" / "new"); }},
    };
    // Each change is measured against the stamp taken just before it, and the changes build on
    // each other: c.txt must exist before it can be renamed.
    for (const auto& [what, change] : changes) {
        auto old = stamp();
        change();
        EXPECT_NE(stamp(), old) << what;
    }
}

TEST(TreeStamp, TooManyEntriesOrAMissingRoot) {
    Folder f;
    for (int i = 0; i < 5; ++i) write(f.path / ("f" + std::to_string(i)), "x");
    // Five files and the sub-folder.
    EXPECT_TRUE(tree_stamp(f.path, {}, 6));
    // With a limit of 5, the six entries are too many, so no stamp is given.
    EXPECT_FALSE(tree_stamp(f.path, {}, 5));
    auto missing = tree_stamp(f.path / "absent", {}, 10);
    ASSERT_TRUE(missing);
    // A missing root still yields a stamp, and it differs from the real folder's.
    EXPECT_NE(missing, tree_stamp(f.path, {}, 10));
}
