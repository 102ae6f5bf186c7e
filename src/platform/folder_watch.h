// Waiting for folders to change instead of looking at them over and over. A
// watcher thread names the folders whose changes matter and then waits: the
// wait ends as soon as an entry in one of them is added, removed, renamed,
// written or given other metadata. A folder the system will not watch is
// refused, and its caller keeps looking at it on a timer.
#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/tree_stamp.h"

namespace orvane::platform {

struct WatchedFolder {
    std::filesystem::path path;
    bool tree = false;  // every folder below it too, but those `skip` names
    TreeSkip skip;
    bool operator==(const WatchedFolder& o) const {
        return path == o.path && tree == o.tree && skip.names == o.skip.names && skip.paths == o.skip.paths;
    }
};

struct WatchUpdate {
    bool added = false;                 // a watch was set that did not stand before
    std::vector<std::size_t> refused;   // indexes of the folders that cannot be watched
};

// Most folders one tree may hold for it to be watched; a larger tree is refused.
inline constexpr std::size_t kWatchTreeFolders = 4096;

class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Makes `folders` the watched set: the watches that still stand are kept,
    // missing ones are set (again, when their folder was removed or moved
    // away meanwhile) and the rest are dropped. A change from the moment a
    // watch is set is reported by the next wait, so a caller that looks at a
    // folder after `added` misses nothing.
    WatchUpdate watch(const std::vector<WatchedFolder>& folders);

    // Waits until a watched folder changes or `timeout` passes; true when
    // something changed (any number of changes since the last wait count
    // once). With nothing watched it only sleeps.
    bool wait(std::chrono::milliseconds timeout);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace orvane::platform
