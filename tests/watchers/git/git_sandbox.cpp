/*
 * Builds throwaway git repositories for the watcher tests. A namespace-scope GitEnvironment object
 * is constructed before the tests run. It points every git at a private home, fixes the author and
 * committer identity, and deletes that home at exit. Each GitSandbox owns one temporary root that
 * it removes when destroyed. init_repo, committed_repo and unborn_repo each make a subfolder
 * through dir() and then drive git through the free git() runner, so a repository's path is always
 * under root().
 */
#include "git_sandbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "platform/process.h"

namespace orvane::test {

namespace fs = std::filesystem;

namespace {

// The whole test process (and every git the watcher starts) sees a private
// home and no system or global git configuration.
struct GitEnvironment {
    fs::path home;
    GitEnvironment() {
        home = make_temp_dir("orvane-git-home");
        orvane::test::set_env("HOME", home);
        orvane::test::set_env("XDG_CONFIG_HOME", (home / ".config"));
        orvane::test::set_env("XDG_DATA_HOME", (home / ".local/share"));
        orvane::test::set_env("GIT_CONFIG_NOSYSTEM", "1");
        orvane::test::set_env("GIT_AUTHOR_NAME", "Test");
        orvane::test::set_env("GIT_AUTHOR_EMAIL", "test@example.invalid");
        orvane::test::set_env("GIT_COMMITTER_NAME", "Test");
        orvane::test::set_env("GIT_COMMITTER_EMAIL", "test@example.invalid");
        // Unset so that `git -C dir` finds the repository from dir itself rather than from a
        // directory, work tree or index named in the environment.
        for (const char* v : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CONFIG_GLOBAL"}) orvane::test::unset_env(v);
    }
    ~GitEnvironment() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        fs::remove_all(home, ec);
    }
};
const GitEnvironment environment;

}  // namespace

bool git_found() { return platform::find_program("git").path.has_value(); }

GitSandbox::GitSandbox() {
    root_ = make_temp_dir("orvane-git");
}

GitSandbox::~GitSandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string GitSandbox::dir(const std::string& name) const {
    fs::path p = root_ / name;
    // An existing folder is no error, so asking twice for the same name returns the same path.
    fs::create_directories(p);
    return p.string();
}

std::string GitSandbox::init_repo(const std::string& name) const {
    std::string d = dir(name);
    // `-b main` fixes the first branch name, which the status tests compare against "main".
    git(d, {"init", "-q", "-b", "main"});
    return d;
}

std::string GitSandbox::committed_repo(const std::string& name,
                                       const std::vector<std::pair<std::string, std::string>>& files) const {
    std::string d = init_repo(name);
    for (const auto& [path, text] : files) write_file(d + "/" + path, text);
    git(d, {"add", "-A"});
    // `--allow-empty` still makes the commit when files is empty, so the repository always has a
    // HEAD.
    git(d, {"commit", "-q", "--allow-empty", "-m", "first"});
    return d;
}

std::string GitSandbox::unborn_repo(const std::string& name) const {
    std::string d = init_repo(name);
    write_file(d + "/staged.txt", "s\n");
    git(d, {"add", "staged.txt"});
    write_file(d + "/loose.txt", "l\n");
    return d;
}

std::string git(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"git", "-C", dir};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = platform::run_process(argv);
    // A failed run records a test failure but does not stop the test; whatever stdout there was is
    // still returned.
    EXPECT_TRUE(r.success()) << args[0] << ": " << r.error << r.err;
    return r.out;
}

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // Binary mode writes "\n" unchanged. The unnamed stream truncates any existing file and closes
    // at the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace orvane::test
