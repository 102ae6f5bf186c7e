// The "git-watcher" thread: every 1.5 s it computes the git state of each
// watched folder and replaces an entry of the shared map only when it
// differs, asking for one repaint after a pass that changed anything.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/repaint.h"
#include "platform/shared.h"
#include "watchers/git/git_status.h"

namespace orvane {

using GitWatchFolders = Shared<std::vector<std::string>>;
using GitStatusShare = Shared<GitStatusMap>;

// The state of one folder from `git status` and `git diff HEAD --numstat`.
// Absent when git did not answer in time: the last value then stays.
std::optional<GitStatus> compute_git_status(const std::string& folder);

// One pass over the watched folders; returns whether any entry changed.
// git_status is locked once per folder, for the compare and store only.
bool git_watcher_pass(const GitWatchFolders& folders, const GitStatusShare& status);

// Body of the "git-watcher" thread; never returns.
[[noreturn]] void run_git_watcher(GitWatchFolders folders, GitStatusShare status, platform::Repaint repaint);

// Starts run_git_watcher on a detached thread named "git-watcher". Throws
// std::runtime_error("spawn git watcher") when the thread cannot start.
void start_git_watcher(GitWatchFolders folders, GitStatusShare status, platform::Repaint repaint);

}  // namespace orvane
