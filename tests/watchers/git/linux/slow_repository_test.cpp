// Repositories that would hold git: pipes in place of its files, and a
// folder whose git is slow beside others.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/scoped_env.h"
#include "watchers/git/git_sandbox.h"
#include "watchers/git/git_watcher.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using test::write_file;

// A pipe as HEAD, config or index (of the repository, of a linked working
// tree's own folder, or as ".git" itself) would make every git run wait for
// its time-out: the folder reads as no repository at once instead.
TEST(GitRepositoryFiles, APipeInPlaceOfAGitFileIsRefused) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    const std::string main = box.committed_repo("main", {{"f", "1\n"}});
    test::git(main, {"worktree", "add", "-q", box.root().string() + "/linked"});
    const std::string linked = box.root().string() + "/linked";
    const std::string linked_git = main + "/.git/worktrees/linked";
    struct Case {
        std::string repo, file;
    } cases[] = {
        {main, main + "/.git/HEAD"},       {main, main + "/.git/config"},  {main, main + "/.git/index"},
        {linked, linked_git + "/HEAD"},    {linked, linked_git + "/index"}, {linked, main + "/.git/config"},
        {box.committed_repo("bare", {{"f", "1\n"}}), box.root().string() + "/bare/.git"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path moved = c.file + ".kept";
        fs::rename(c.file, moved);
        ASSERT_EQ(::mkfifo(c.file.c_str(), 0600), 0);
        auto s = compute_git_status(c.repo);
        ASSERT_TRUE(s) << "git waited for its time-out";
        EXPECT_FALSE(s->is_repo);
        fs::remove(c.file);
        fs::rename(moved, c.file);
        auto again = compute_git_status(c.repo);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->is_repo);
    }
}

// A folder whose git does not answer holds none of the others: their
// status is stored while it still runs.
TEST(GitWatcherPass, ASlowFolderHoldsNoOther) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    const std::string slow = box.committed_repo("a-slow", {{"f", "1\n"}});
    const std::string fast = box.committed_repo("b-fast", {{"f", "1\n"}});
    const std::string gate = box.root().string() + "/release";
    const std::string bin = box.dir("slow-bin");
    // git in the slow folder waits until the test lets it go (a minute at most).
    write_file(bin + "/git", "#!/bin/sh\ncase \"$*\" in *a-slow*) i=0; while [ ! -e '" + gate +
                                 "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done;; esac\nexec /usr/bin/git \"$@\"\n");
    fs::permissions(bin + "/git", fs::perms::owner_all);
    test::ScopedEnv path("PATH", bin + ":" + std::string(::getenv("PATH")));

    auto folders = make_shared_cell<std::vector<std::string>>({slow, fast});
    auto status = make_shared_cell<GitStatusMap>();
    std::atomic<bool> done{false};
    std::thread pass([&] {
        git_watcher_pass(folders, status, nullptr);
        done = true;
    });
    bool fast_seen = false;
    for (int i = 0; i < 600 && !fast_seen && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        fast_seen = read_shared(status).count(fast) > 0;
    }
    const bool slow_still_running = !read_shared(status).count(slow);
    write_file(gate, "");
    pass.join();
    EXPECT_TRUE(fast_seen && slow_still_running) << "the fast folder waited for the slow one";
    EXPECT_TRUE(read_shared(status).at(slow).is_repo);
}

}  // namespace
}  // namespace orvane
