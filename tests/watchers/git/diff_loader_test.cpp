// The text the diff window gets for one changed file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "counting_repaint.h"
#include "git_sandbox.h"
#include "watchers/git/diff_loader.h"
#include "watchers/git/git_watcher.h"

namespace orvane {
namespace {

using test::git;
using test::write_file;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Every file the watcher lists, asked for from `folder`, yields its own diff.
void expect_each_file_has_its_diff(const std::string& folder) {
    // The watcher's own status gives each file's two-character status and its path, which are
    // passed on exactly as listed.
    auto s = compute_git_status(folder);
    ASSERT_TRUE(s && s->is_repo);
    ASSERT_FALSE(s->files.empty());
    for (const auto& f : s->files) {
        SCOPED_TRACE(f.status + " " + f.path);
        std::string text = file_diff_text(folder, f.status, f.path);
        // Each diff must start with its header and name its own path, whether it was asked for
        // from the top or from "sub".
        EXPECT_THAT(text, StartsWith("diff --git"));
        EXPECT_THAT(text, HasSubstr(f.path));
    }
}

TEST(FileDiffText, EveryChangedFileOfTheWatcherFromTopAndFromASubfolder) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    // These are UTF-8 bytes, so paths with spaces and multibyte characters go through status and
    // diff unchanged.
    const std::string space = "with space.txt", unicode = "caf\xc3\xa9 \xe6\x97\xa5.txt";
    std::string repo = box.committed_repo("r", {{space, "a\n"}, {unicode, "a\n"}, {"sub/in.txt", "a\n"}, {"gone.txt", "g\n"}});
    write_file(repo + "/" + space, "b\n");
    write_file(repo + "/" + unicode, "b\n");
    write_file(repo + "/sub/in.txt", "b\n");
    write_file(repo + "/new " + unicode, "n\n");
    write_file(repo + "/sub/new.txt", "n\n");
    // Removing a committed file gives a staged deletion, so one listed file has no work-tree copy
    // at all.
    git(repo, {"rm", "-q", "gone.txt"});
    expect_each_file_has_its_diff(repo);
    expect_each_file_has_its_diff(repo + "/sub");
}

TEST(FileDiffText, ContentOfTrackedAndUntrackedDiffs) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string repo = box.committed_repo("r", {{"f.txt", "old\n"}, {"same.txt", "s\n"}});
    write_file(repo + "/f.txt", "new\n");
    write_file(repo + "/u.txt", "fresh\n");
    // Staged, then the work tree put back: nothing differs from HEAD.
    write_file(repo + "/same.txt", "t\n");
    git(repo, {"add", "same.txt"});
    write_file(repo + "/same.txt", "s\n");

    std::string tracked = file_diff_text(repo, " M", "f.txt");
    EXPECT_THAT(tracked, HasSubstr("-old\n+new\n"));
    std::string untracked = file_diff_text(repo, "??", "u.txt");
    EXPECT_THAT(untracked, HasSubstr("new file mode"));
    EXPECT_THAT(untracked, HasSubstr("+fresh\n"));
    // The index differs from HEAD but the work tree matches it, so the expected text is the fixed
    // "(no textual diff)" and not an empty string.
    EXPECT_EQ(file_diff_text(repo, "MM", "same.txt"), "(no textual diff)");
}

TEST(FileDiffText, PathIsTakenLiterallyNotAsAPattern) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    // "*.txt" would match as a glob and "-n" would read as an option if they were not taken
    // literally.
    std::string repo = box.committed_repo("r", {{"*.txt", "1\n"}, {"other.txt", "1\n"}, {"-n", "1\n"}});
    write_file(repo + "/*.txt", "2\n");
    write_file(repo + "/other.txt", "2\n");
    write_file(repo + "/-n", "2\n");
    std::string star = file_diff_text(repo, " M", "*.txt");
    EXPECT_THAT(star, HasSubstr("a/*.txt"));
    // Only the file literally named "*.txt" may appear; a glob match would pull in other.txt.
    EXPECT_THAT(star, Not(HasSubstr("other.txt")));
    EXPECT_THAT(file_diff_text(repo, " M", "-n"), HasSubstr("a/-n"));
}

TEST(FileDiffText, FailingGitGivesItsOwnMessage) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string unborn = box.unborn_repo("unborn");
    std::string repo = box.committed_repo("r", {{"f", "1\n"}});

    struct Case {
        std::string folder, status, path, message;
    } cases[] = {
        {unborn, "A ", "staged.txt", "HEAD"},           // no commit to compare with
        {box.dir("plain"), " M", "f", "not a git repository"},
        {box.root().string() + "/missing", " M", "f", "missing"},
        {repo, "??", "vanished.txt", "vanished.txt"},   // untracked file deleted since
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.path);
        std::string text = file_diff_text(c.folder, c.status, c.path);
        EXPECT_THAT(text, StartsWith("git failed: "));
        EXPECT_THAT(text, HasSubstr(c.message));
    }
    // The untracked file of a repository without commits still has its diff.
    EXPECT_THAT(file_diff_text(unborn, "??", "loose.txt"), HasSubstr("+l\n"));
}

TEST(LoadFileDiff, StoresTheTextOnceAndRequestsARepaint) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string repo = box.committed_repo("r", {{"f", "1\n"}});
    write_file(repo + "/f", "2\n");
    // The cell starts as "stale", so a match afterwards proves the load overwrote it.
    auto text = make_shared_cell<std::optional<std::string>>(std::string("stale"));
    auto [sink, repaint] = test::counting_repaint();
    load_file_diff(repo, " M", "f", text, repaint);
    EXPECT_EQ(read_shared(text), file_diff_text(repo, " M", "f"));
    // Exactly one repaint is expected for one stored text.
    EXPECT_EQ(sink->count, 1);
}

}  // namespace
}  // namespace orvane
