// The state of real repositories as the watcher computes it.
#include <gtest/gtest.h>

#include <filesystem>

#include "git_sandbox.h"
#include "watchers/git/git_watcher.h"

namespace orvane {
namespace {

using test::git;
using test::write_file;

// A missing value fails the test but still yields a default GitStatus, so the caller's comparisons
// go on.
GitStatus status_of(const std::string& folder) {
    auto s = compute_git_status(folder);
    EXPECT_TRUE(s.has_value());
    return s.value_or(GitStatus{});
}

TEST(ComputeGitStatus, CleanTree) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string repo = box.committed_repo("clean", {{"a.txt", "one\n"}});
    GitStatus want;
    want.is_repo = true;
    want.branch = "main";
    // Comparing whole values checks that a clean tree has no files, zero line totals and zero
    // ahead and behind, since there is no upstream.
    EXPECT_EQ(status_of(repo), want);
}

TEST(ComputeGitStatus, EveryKindOfChangeWithLineTotals) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string repo = box.committed_repo("work", {{"modified.txt", "a\nb\nc\n"},
                                                   {"staged.txt", "x\n"},
                                                   {"old name.txt", "moved\n"},
                                                   {"deleted.txt", "1\n2\n"}});
    write_file(repo + "/modified.txt", "a\nB\nc\nd\n");          // +2 -1
    write_file(repo + "/staged.txt", "x\ny\n");                   // +1
    git(repo, {"add", "staged.txt"});
    git(repo, {"mv", "old name.txt", "new name.txt"});            // 0 0
    std::filesystem::remove(repo + "/deleted.txt");               // -2
    write_file(repo + "/with space.txt", "u\n");
    // A name with a space and non-ASCII bytes must reach the list as raw bytes, not quoted or
    // escaped.
    write_file(repo + "/caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.txt", "u\n");
    write_file(repo + "/dir/nested.txt", "u\n");

    GitStatus s = status_of(repo);
    EXPECT_TRUE(s.is_repo);
    EXPECT_EQ(s.branch, "main");
    // Tracked changes come first in path order, then untracked ones in path order. The rename
    // appears only under its new name.
    std::vector<GitFileChange> want{
        {" D", "deleted.txt"},
        {" M", "modified.txt"},
        {"R ", "new name.txt"},
        {"M ", "staged.txt"},
        {"??", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.txt"},
        {"??", "dir/nested.txt"},
        {"??", "with space.txt"},
    };
    EXPECT_EQ(s.files, want);
    // Staged and unstaged lines are summed: added 2+1=3 and removed 1+2=3. Untracked files add
    // nothing.
    EXPECT_EQ(s.added, 3u);
    EXPECT_EQ(s.removed, 3u);
    EXPECT_EQ(s.ahead, 0u);
    EXPECT_EQ(s.behind, 0u);
}

TEST(ComputeGitStatus, AheadAndBehindABareOrigin) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string seed = box.committed_repo("seed", {{"f", "0\n"}});
    std::string origin = box.root().string() + "/origin.git";
    git(box.root().string(), {"clone", "-q", "--bare", seed, origin});
    std::string mine = box.root().string() + "/mine";
    std::string theirs = box.root().string() + "/theirs";
    git(box.root().string(), {"clone", "-q", origin, mine});
    git(box.root().string(), {"clone", "-q", origin, theirs});

    git(theirs, {"commit", "-q", "--allow-empty", "-m", "theirs"});
    git(theirs, {"push", "-q", "origin", "main"});
    for (const char* m : {"one", "two"}) git(mine, {"commit", "-q", "--allow-empty", "-m", m});
    // Ahead and behind are counted against origin/main as last fetched. Without this fetch,
    // theirs' pushed commit would not be counted and behind would read 0.
    git(mine, {"fetch", "-q"});

    GitStatus s = status_of(mine);
    EXPECT_EQ(s.branch, "main");
    EXPECT_EQ(s.ahead, 2u);
    EXPECT_EQ(s.behind, 1u);
}

TEST(ComputeGitStatus, TabInASubfolderSeesTheWholeRepository) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string repo = box.committed_repo("sub", {{"top.txt", "1\n"}, {"deep/inner.txt", "1\n"}});
    write_file(repo + "/top.txt", "2\n");
    write_file(repo + "/deep/new.txt", "n\n");
    // Asked from deep/, paths stay relative to the repository root and changes outside deep/ still
    // count.
    GitStatus s = status_of(repo + "/deep");
    std::vector<GitFileChange> want{{" M", "top.txt"}, {"??", "deep/new.txt"}};
    EXPECT_EQ(s.files, want);
    EXPECT_EQ(s.added, 1u);
    EXPECT_EQ(s.removed, 1u);
}

TEST(ComputeGitStatus, RepositoryWithoutCommits) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string repo = box.unborn_repo("unborn");
    GitStatus s = status_of(repo);
    EXPECT_TRUE(s.is_repo);
    EXPECT_EQ(s.branch, "main");
    EXPECT_EQ(s.files, (std::vector<GitFileChange>{{"A ", "staged.txt"}, {"??", "loose.txt"}}));
    EXPECT_EQ(s.added, 0u);  // numstat against HEAD fails: totals stay 0
    EXPECT_EQ(s.removed, 0u);
}

// No git skip here: each input must still give a value equal to GitStatus{}. That covers a plain
// folder, a missing path, a .git with an unreadable HEAD and the empty string.
TEST(ComputeGitStatus, NoRepositoryReadsAsTheEmptyValue) {
    test::GitSandbox box;
    std::string broken = box.dir("broken");
    write_file(broken + "/.git/HEAD", "garbage\n");
    for (const std::string& folder : {box.dir("plain"), box.root().string() + "/missing", broken, std::string()}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(status_of(folder), GitStatus{});
    }
}

}  // namespace
}  // namespace orvane
