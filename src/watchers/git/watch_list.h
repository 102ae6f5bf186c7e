// The list of folders the git watcher reads, rewritten by the frame update
// from the working folders of all tabs.
#pragma once
#include <string>
#include <vector>

#include "watchers/git/git_watcher.h"

namespace orvane {

// The folders sorted by their bytes, each once: the watcher starts two git
// processes per entry, so a folder shared by several tabs is asked once.
std::vector<std::string> git_watch_list(std::vector<std::string> folders);

// Replaces the shared list with git_watch_list(folders) when it differs.
void rewrite_git_watch_folders(const GitWatchFolders& share, std::vector<std::string> folders);

}  // namespace orvane
