// Running git for the watcher and the diff loader. A tab's folder comes from
// what programs print in the tab, so the repository found there is not
// trusted: git runs without taking optional locks (the user's own commands
// never find index.lock taken), without the repository's file-system monitor
// command, and with every command the repository's own configuration names
// (filters, diff drivers, hooks) switched off. The user's global and system
// settings of the same names stay in force. Every run has a time-out so a
// hung git never stalls the watcher.
#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace orvane {

inline constexpr std::chrono::seconds git_timeout{30};

// For status and diff: git never looks into a submodule's working tree,
// whose own configuration (in .git/modules) could name commands the
// overrides below never see; a submodule checked out at another commit than
// the superproject records still shows as changed.
inline constexpr const char* kIgnoreSubmoduleTrees = "--ignore-submodules=dirty";

struct GitSetting {
    std::string key;
    std::string value;
    bool operator==(const GitSetting&) const = default;
};

// The settings to pass so that none of the commands that the repository's
// own files (scopes "local" and "worktree", includes among them) name can
// run: each such key gets the value the other scopes give it, or one that
// runs nothing. `listing` is `git config --list --show-scope --includes -z`.
std::vector<GitSetting> repository_command_overrides(std::string_view listing);

// How git runs in one folder: the settings above, as environment changes.
struct GitGuard {
    bool ok = false;                       // false: the listing failed
    platform::ProcessResult listing;       // kept for the failure message
    std::vector<platform::EnvChange> env;
};

// Lists the folder's configuration once; every run in that folder uses it.
GitGuard guard_git_folder(const std::string& folder);

// "git" with the safety options, "-C" folder, then args.
std::vector<std::string> git_argv(const std::string& folder, std::vector<std::string> args);

// Runs git_argv(folder, args) with captured output, the guard's settings and
// the time-out.
platform::ProcessResult run_git(const std::string& folder, std::vector<std::string> args, const GitGuard& guard);

// git's own complaint for a failed run: its standard error trimmed, else the
// reason it could not run or the exit code.
std::string git_failure_message(const platform::ProcessResult& r);

}  // namespace orvane
