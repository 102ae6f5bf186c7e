// Passes of the watcher over the shared records, the thread itself and the
// watch list that the frame update writes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "counting_repaint.h"
#include "git_sandbox.h"
#include "support/scoped_env.h"
#include "watchers/git/git_watcher.h"
#include "watchers/git/watch_list.h"

namespace orvane {
namespace {

using test::write_file;

TEST(GitWatcherPass, StoresOnlyWhatChangedAndKeepsUnwatchedFolders) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string a = box.committed_repo("a", {{"f", "1\n"}});
    std::string b = box.committed_repo("b", {{"f", "1\n"}});
    std::string plain = box.dir("plain");
    auto folders = make_shared_cell<std::vector<std::string>>({a, b, plain});
    auto status = make_shared_cell<GitStatusMap>();

    EXPECT_TRUE(git_watcher_pass(folders, status));  // first sight of each folder
    auto first = read_shared(status);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[a].is_repo);
    EXPECT_FALSE(first[plain].is_repo);

    EXPECT_FALSE(git_watcher_pass(folders, status));  // nothing changed
    EXPECT_EQ(read_shared(status), first);

    write_file(b + "/f", "2\n");
    EXPECT_TRUE(git_watcher_pass(folders, status));
    auto second = read_shared(status);
    EXPECT_EQ(second[a], first[a]);
    EXPECT_EQ(second[b].files, (std::vector<GitFileChange>{{" M", "f"}}));

    // A folder no longer watched keeps its last state.
    replace_if_changed(folders, std::vector<std::string>{a});
    write_file(b + "/g", "new\n");
    EXPECT_FALSE(git_watcher_pass(folders, status));
    EXPECT_EQ(read_shared(status)[b], second[b]);
}

// git as the watcher finds it in PATH, counting its runs in a file.
struct CountedGit {
    std::string log;
    std::string old_path;
    explicit CountedGit(const test::GitSandbox& box) {
        std::string bin = box.dir("counted-bin");
        log = box.root().string() + "/git-runs";
        write_file(bin + "/git", "#!/bin/sh\necho run >> '" + log + "'\nexec /usr/bin/git \"$@\"\n");
        std::filesystem::permissions(bin + "/git", std::filesystem::perms::owner_all);
        old_path = ::getenv("PATH");
        orvane::test::set_env("PATH", (bin + ":" + old_path));
    }
    ~CountedGit() { orvane::test::set_env("PATH", old_path); }
    std::size_t runs() const {
        std::ifstream in(log);
        std::size_t n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }
};

// An idle pass starts no git: a folder is asked again only once something
// git's answer depends on has changed, inside a repository or above a folder
// that is outside one.
TEST(GitWatcherPass, AsksGitOnlyWhenAFoldersInputsChanged) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string repo = box.committed_repo("repo", {{"f", "1\n"}, {"sub/g", "1\n"}});
    std::string plain = box.dir("plain/deeper");
    auto folders = make_shared_cell<std::vector<std::string>>({repo + "/sub", plain});
    auto status = make_shared_cell<GitStatusMap>();
    CountedGit git_runs(box);
    GitInputsSeen seen;

    EXPECT_TRUE(git_watcher_pass(folders, status, &seen));
    const std::size_t first = git_runs.runs();
    EXPECT_GT(first, 0u);
    EXPECT_FALSE(git_watcher_pass(folders, status, &seen));
    EXPECT_EQ(git_runs.runs(), first);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<bool(const GitStatusMap&)> seen_by_git;
    };
    const Step steps[] = {
        {"a file written in place", [&] { std::ofstream(repo + "/f", std::ios::app) << "2\n"; },
         [&](const GitStatusMap& m) { return m.at(repo + "/sub").added == 1; }},
        {"a new file in a subfolder", [&] { write_file(repo + "/sub/deep/new", "x"); },
         [&](const GitStatusMap& m) { return m.at(repo + "/sub").files.size() == 2; }},
        {"a commit", [&] { test::git(repo, {"commit", "-qam", "two"}); },
         [&](const GitStatusMap& m) { return m.at(repo + "/sub").files.size() == 1; }},
        {"a repository made above a plain folder", [&] { test::git(box.root().string() + "/plain", {"init", "-q"}); },
         [&](const GitStatusMap& m) { return m.at(plain).is_repo; }},
    };
    for (const auto& step : steps) {
        step.change();
        const std::size_t before = git_runs.runs();
        EXPECT_TRUE(git_watcher_pass(folders, status, &seen)) << step.what;
        EXPECT_GT(git_runs.runs(), before) << step.what;
        EXPECT_TRUE(step.seen_by_git(read_shared(status))) << step.what;
        const std::size_t after = git_runs.runs();
        EXPECT_FALSE(git_watcher_pass(folders, status, &seen)) << step.what;
        EXPECT_EQ(git_runs.runs(), after) << step.what;
    }
}

std::string thread_names() {
    std::string names;
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(t.path() / "comm");
        std::string n;
        std::getline(comm, n);
        names += n + "\n";
    }
    return names;
}

TEST(RunGitWatcher, NamedThreadRepaintsOnlyAfterAPassThatChangedSomething) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string a = box.committed_repo("a", {{"f", "1\n"}});
    std::string b = box.committed_repo("b", {{"f", "1\n"}});
    auto folders = make_shared_cell<std::vector<std::string>>({a, b});
    auto status = make_shared_cell<GitStatusMap>();
    auto [sink, repaint] = test::counting_repaint();

    start_git_watcher(folders, status, repaint);
    auto wait_for = [&](auto done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    };
    // No wait before the first pass; one repaint for it, however many folders.
    ASSERT_TRUE(wait_for([&] { return sink->count == 1; }));
    EXPECT_EQ(read_shared(status).size(), 2u);
    EXPECT_NE(thread_names().find("git-watcher\n"), std::string::npos);

    // Unchanged passes request nothing (a pass runs every 1.5 s).
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    EXPECT_EQ(sink->count, 1);

    write_file(b + "/f", "2\n");
    ASSERT_TRUE(wait_for([&] { return sink->count >= 2 && read_shared(status)[b].files.size() == 1; }));
    EXPECT_TRUE(read_shared(status)[a].files.empty());
}

// The loop waits on the repositories it watches: a change deep in one shows,
// a folder added to the list is looked at without any change on disk, and a
// folder outside any repository, which cannot be watched, is still looked
// at every pass (so a repository made there shows).
TEST(WatchGitFolders, WaitsOnRepositoriesAndLooksAtEverythingElse) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string a = box.committed_repo("a", {{"src/deep/f", "1\n"}});
    std::string b = box.committed_repo("b", {{"f", "1\n"}});
    std::string plain = box.dir("plain");
    auto folders = make_shared_cell<std::vector<std::string>>({a});
    auto status = make_shared_cell<GitStatusMap>();
    auto [sink, repaint] = test::counting_repaint();
    std::atomic<bool> stop{false};
    std::thread loop([&, repaint = repaint] { watch_git_folders(folders, status, repaint, stop); });
    auto soon = [&](auto done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    };
    auto files = [&](const std::string& f) {
        auto m = read_shared(status);
        return m.count(f) ? int(m[f].files.size()) : -1;
    };
    EXPECT_TRUE(soon([&] { return files(a) == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));  // the watch is set and waited on
    write_file(a + "/src/deep/f", "2\n");
    EXPECT_TRUE(soon([&] { return files(a) == 1; }));
    write_file(a + "/src/deep/new", "x\n");
    EXPECT_TRUE(soon([&] { return files(a) == 2; }));

    rewrite_git_watch_folders(folders, {a, b});
    EXPECT_TRUE(soon([&] { return files(b) == 0; }));

    rewrite_git_watch_folders(folders, {a, b, plain});
    EXPECT_TRUE(soon([&] { return read_shared(status).count(plain) && !read_shared(status)[plain].is_repo; }));
    test::git(plain, {"init", "-q"});
    EXPECT_TRUE(soon([&] { return read_shared(status)[plain].is_repo; }));
    stop = true;
    loop.join();
}

TEST(GitWatchList, SortedByBytesEachOnce) {
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{}, {}},
        {{"/b", "/a", "/b", "/a"}, {"/a", "/b"}},
        {{"/caf\xc3\xa9", "/cafe", "/Z", "/z"}, {"/Z", "/cafe", "/caf\xc3\xa9", "/z"}},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(git_watch_list(in), want);

    auto share = make_shared_cell<std::vector<std::string>>();
    rewrite_git_watch_folders(share, {"/y", "/x", "/y"});
    EXPECT_EQ(read_shared(share), (std::vector<std::string>{"/x", "/y"}));
}

}  // namespace
}  // namespace orvane
