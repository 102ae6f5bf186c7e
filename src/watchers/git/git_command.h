// Running git for the watcher and the diff loader. A tab's folder comes from
// what programs print in the tab, so the repository found there is not
// trusted: git runs without taking optional locks (the user's own commands
// never find index.lock taken) and without the repository's file-system
// monitor command. Every run has a time-out so a hung git never stalls the
// watcher.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/process.h"

namespace orvane {

inline constexpr std::chrono::seconds git_timeout{30};

// "git" with the safety options, "-C" folder, then args.
std::vector<std::string> git_argv(const std::string& folder, std::vector<std::string> args);

// Runs git_argv(folder, args) with captured output and the time-out.
platform::ProcessResult run_git(const std::string& folder, std::vector<std::string> args);

// git's own complaint for a failed run: its standard error trimmed, else the
// reason it could not run or the exit code.
std::string git_failure_message(const platform::ProcessResult& r);

}  // namespace orvane
