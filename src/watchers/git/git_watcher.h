// The "git-watcher" thread: at most every 1.5 s it computes the git state of
// each watched folder and replaces an entry of the shared map only when it
// differs, asking for one repaint after a pass that changed anything. While
// every folder lies in a repository it can watch, it waits for a change
// instead of looking.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_watch.h"
#include "platform/repaint.h"
#include "platform/shared.h"
#include "watchers/git/git_status.h"

namespace orvane {

using GitWatchFolders = Shared<std::vector<std::string>>;
using GitStatusShare = Shared<GitStatusMap>;

// The state of one folder from `git status` and `git diff HEAD --numstat`.
// Absent when git did not answer in time: the last value then stays.
std::optional<GitStatus> compute_git_status(const std::string& folder);

// What a pass remembers of a folder git answered for: the stamp of its
// inputs then, and the repository's ignored paths that the stamp leaves out.
struct GitFolderSeen {
    std::optional<std::uint64_t> stamp;  // absent: too large to stamp, asked every pass
    std::set<std::string> ignored;
    std::optional<std::string> top;      // the repository's top folder; absent outside one
};
using GitInputsSeen = std::map<std::string, GitFolderSeen>;

// One pass over the watched folders; returns whether any entry changed.
// git_status is locked once per folder, for the compare and store only.
// With `seen`, a folder whose inputs are unchanged since git last answered
// for it is skipped: an idle pass starts no process.
bool git_watcher_pass(const GitWatchFolders& folders, const GitStatusShare& status, GitInputsSeen* seen = nullptr);

// The folders whose changes can change what git says of the watched ones:
// each repository's top folder as a tree, without its ignored paths and
// git's object store and logs. Absent while a watched folder has no such
// watch (not looked at yet, outside any repository, or without a cheap
// stamp): the watcher then looks at every folder each pass.
std::optional<std::vector<platform::WatchedFolder>> git_watch_set(const std::vector<std::string>& folders,
                                                                   const GitInputsSeen& seen);

// The watcher's loop until `stop` is set: a pass, 1.5 s, and then, while
// every folder is watched, a wait until one changes or the folder list
// does (with a pass at least every 30 s all the same).
void watch_git_folders(const GitWatchFolders& folders, const GitStatusShare& status, const platform::Repaint& repaint,
                       const std::atomic<bool>& stop);

// Body of the "git-watcher" thread; never returns.
[[noreturn]] void run_git_watcher(GitWatchFolders folders, GitStatusShare status, platform::Repaint repaint);

// Starts run_git_watcher on a detached thread named "git-watcher". Throws
// std::runtime_error("spawn git watcher") when the thread cannot start.
void start_git_watcher(GitWatchFolders folders, GitStatusShare status, platform::Repaint repaint);

}  // namespace orvane
