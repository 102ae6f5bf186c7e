// Real repositories in temporary folders. Git runs with HOME and the XDG
// folders pointed at a temporary folder and without the system config, so
// nothing of the machine's own git setup reaches the tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::test {

class GitSandbox {
public:
    GitSandbox();
    ~GitSandbox();
    GitSandbox(const GitSandbox&) = delete;
    GitSandbox& operator=(const GitSandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // A new folder under the sandbox (parents made as needed).
    std::string dir(const std::string& name) const;
    // `git init -b main` in a new folder; returns its path.
    std::string init_repo(const std::string& name) const;
    // A repository with one commit holding the given files.
    std::string committed_repo(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) const;

    // A repository without commits: "staged.txt" staged, "loose.txt" untracked.
    std::string unborn_repo(const std::string& name) const;

private:
    std::filesystem::path root_;
};

// Whether git can be found on PATH (Wine's prefix has none).
bool git_found();
#define ORVANE_SKIP_WITHOUT_GIT() \
    if (!orvane::test::git_found()) GTEST_SKIP() << "no git on this system's PATH"

// Runs git with args in dir; fails the test when git fails. Returns stdout.
std::string git(const std::string& dir, const std::vector<std::string>& args);
void write_file(const std::string& path, const std::string& text);

}  // namespace orvane::test
