/*
 * Sorts the tabs' folders by their bytes, drops repeats, and stores the list in the share only
 * when it differs from what is already there.
 */
#include "watchers/git/watch_list.h"

#include <algorithm>

namespace orvane {

std::vector<std::string> git_watch_list(std::vector<std::string> folders) {
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

void rewrite_git_watch_folders(const GitWatchFolders& share, std::vector<std::string> folders) {
    replace_if_changed(share, git_watch_list(std::move(folders)));
}

}  // namespace orvane
