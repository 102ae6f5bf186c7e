// A repository found in a tab's folder is outside input: its configuration
// must not make the watcher or the diff loader run its commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "git_sandbox.h"
#include "support/scoped_env.h"
#include "platform/process.h"
#include "watchers/git/diff_loader.h"
#include "watchers/git/git_watcher.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using test::git;
using test::write_file;

struct HostileRepo {
    test::GitSandbox box;
    std::string repo;
    std::string marker(const std::string& name) const { return box.root().string() + "/" + name; }

    HostileRepo() {
        repo = box.committed_repo("hostile", {{"f.txt", "1\n"}});
        std::string script = box.root().string() + "/touch-marker";
        write_file(script, "#!/bin/sh\ntouch \"$(dirname \"$0\")/$MARK\"\n");
        fs::permissions(script, fs::perms::owner_all);
        auto run = [&](const char* name) { return "MARK=" + std::string(name) + " " + script; };
        git(repo, {"config", "core.fsmonitor", script});
        git(repo, {"config", "diff.external", script});
        git(repo, {"config", "diff.evil.textconv", run("textconv-ran") + " <"});
        // A filter runs on every file git reads from the working tree; its
        // name may hold an "=", which a "-c name=value" option would split.
        git(repo, {"config", "filter.ev=il.clean", run("filter-ran") + "; cat"});
        git(repo, {"config", "filter.ev=il.process", run("process-ran")});
        git(repo, {"config", "filter.ev=il.required", "true"});
        git(repo, {"config", "core.hooksPath", box.root().string()});
        write_file(repo + "/.gitattributes", "* diff=evil filter=ev=il\n");
        write_file(repo + "/f.txt", "2\n");
        write_file(repo + "/u.txt", "u\n");
    }
    // The same command without our options would have run the hook: the
    // fixture really is hostile.
    void expect_plain_git_runs(const std::vector<std::string>& args, const std::string& mark) {
        std::vector<std::string> argv{"git", "-C", repo};
        argv.insert(argv.end(), args.begin(), args.end());
        platform::ProcessOptions opts;
        opts.env = {{"MARK", mark}};
        platform::run_process(argv, opts);
        EXPECT_TRUE(fs::exists(marker(mark))) << "plain git did not run " << mark;
        for (const char* m : {"plain-fsmonitor", "plain-external", "textconv-ran", "filter-ran", "process-ran"})
            fs::remove(marker(m));
    }
};

TEST(GitSafety, RepositoryCommandsNeverRun) {
    ORVANE_SKIP_WITHOUT_GIT();
    HostileRepo h;
    h.expect_plain_git_runs({"status"}, "plain-fsmonitor");
    h.expect_plain_git_runs({"diff", "HEAD", "--", "f.txt"}, "plain-external");
    h.expect_plain_git_runs({"diff", "--no-ext-diff", "HEAD", "--", "f.txt"}, "textconv-ran");
    h.expect_plain_git_runs({"status"}, "process-ran");
    h.expect_plain_git_runs({"-c", "core.fsmonitor=false", "diff", "HEAD", "--numstat"}, "process-ran");

    orvane::test::set_env("MARK", "ours-ran");
    auto s = compute_git_status(h.repo);
    ASSERT_TRUE(s && s->is_repo);
    EXPECT_EQ(s->added, 1u);
    EXPECT_THAT(file_diff_text(h.repo, " M", "f.txt"), ::testing::HasSubstr("+2"));
    EXPECT_THAT(file_diff_text(h.repo, "??", "u.txt"), ::testing::HasSubstr("+u"));
    orvane::test::unset_env("MARK");
    for (const char* m : {"ours-ran", "textconv-ran", "filter-ran", "process-ran"})
        EXPECT_FALSE(fs::exists(h.marker(m))) << m;
}

// A submodule's own configuration (in the superproject's .git/modules) is
// the repository's as well: its filter must not run when the watcher or the
// diff loader looks at the superproject, while a submodule moved to another
// commit still shows.
TEST(GitSafety, SubmoduleCommandsNeverRun) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    const std::string lib = box.committed_repo("lib", {{"a.txt", "1\n"}});
    const std::string repo = box.committed_repo("super", {{"f.txt", "1\n"}});
    git(repo, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", lib, "sub"});
    git(repo, {"commit", "-q", "-m", "sub"});
    const std::string mark = box.root().string() + "/sub-filter-ran";
    git(repo + "/sub", {"config", "filter.sm.clean", "touch " + mark + "; cat"});
    write_file(repo + "/sub/.gitattributes", "* filter=sm\n");
    git(repo + "/sub", {"commit", "-q", "-m", "two", "--allow-empty"});
    write_file(repo + "/sub/a.txt", "2\n");
    // Plain git runs the submodule's filter: the fixture is hostile.
    platform::run_process({"git", "-C", repo, "status"});
    ASSERT_TRUE(fs::exists(mark)) << "plain git did not run the submodule's filter";
    fs::remove(mark);

    auto s = compute_git_status(repo);
    ASSERT_TRUE(s && s->is_repo);
    ASSERT_EQ(s->files.size(), 1u);
    EXPECT_EQ(s->files[0].path, "sub");
    EXPECT_EQ(s->files[0].status, " M");
    EXPECT_THAT(file_diff_text(repo, " M", "sub"), ::testing::HasSubstr("Subproject commit"));
    EXPECT_FALSE(fs::exists(mark));
}

// The user's own filters still apply (Git LFS installs its filter in the
// global configuration): one the repository redefines falls back to the
// user's command, not to the repository's.
TEST(GitSafety, TheUsersOwnFiltersStayInForce) {
    ORVANE_SKIP_WITHOUT_GIT();
    test::GitSandbox box;
    std::string repo = box.committed_repo("lfs-like", {{"f.txt", "1\n"}});
    std::string global = box.root().string() + "/global.gitconfig";
    std::string user_mark = box.root().string() + "/user-filter-ran";
    std::string repo_mark = box.root().string() + "/repo-filter-ran";
    write_file(global, "[filter \"shared\"]\n\tclean = \"touch " + user_mark + "; cat\"\n");
    orvane::test::set_env("GIT_CONFIG_GLOBAL", global);
    git(repo, {"config", "filter.shared.clean", "touch " + repo_mark + "; cat"});
    write_file(repo + "/.gitattributes", "f.txt filter=shared\n");
    write_file(repo + "/f.txt", "2\n");

    auto s = compute_git_status(repo);
    orvane::test::unset_env("GIT_CONFIG_GLOBAL");
    ASSERT_TRUE(s && s->is_repo);
    EXPECT_EQ(s->added, 1u);
    EXPECT_TRUE(fs::exists(user_mark));
    EXPECT_FALSE(fs::exists(repo_mark));
}

}  // namespace
}  // namespace orvane
