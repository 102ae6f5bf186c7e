#include "git_sandbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/process.h"

namespace orvane::test {

namespace fs = std::filesystem;

namespace {

// The whole test process (and every git the watcher starts) sees a private
// home and no system or global git configuration.
struct GitEnvironment {
    fs::path home;
    GitEnvironment() {
        std::string tmpl = (fs::temp_directory_path() / "orvane-git-home-XXXXXX").string();
        home = ::mkdtemp(tmpl.data());
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::setenv("GIT_AUTHOR_NAME", "Test", 1);
        ::setenv("GIT_AUTHOR_EMAIL", "test@example.invalid", 1);
        ::setenv("GIT_COMMITTER_NAME", "Test", 1);
        ::setenv("GIT_COMMITTER_EMAIL", "test@example.invalid", 1);
        for (const char* v : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CONFIG_GLOBAL"}) ::unsetenv(v);
    }
    ~GitEnvironment() {
        std::error_code ec;
        fs::remove_all(home, ec);
    }
};
const GitEnvironment environment;

}  // namespace

GitSandbox::GitSandbox() {
    std::string tmpl = (fs::temp_directory_path() / "orvane-git-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
}

GitSandbox::~GitSandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string GitSandbox::dir(const std::string& name) const {
    fs::path p = root_ / name;
    fs::create_directories(p);
    return p.string();
}

std::string GitSandbox::init_repo(const std::string& name) const {
    std::string d = dir(name);
    git(d, {"init", "-q", "-b", "main"});
    return d;
}

std::string GitSandbox::committed_repo(const std::string& name,
                                       const std::vector<std::pair<std::string, std::string>>& files) const {
    std::string d = init_repo(name);
    for (const auto& [path, text] : files) write_file(d + "/" + path, text);
    git(d, {"add", "-A"});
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
    EXPECT_TRUE(r.success()) << args[0] << ": " << r.error << r.err;
    return r.out;
}

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace orvane::test
