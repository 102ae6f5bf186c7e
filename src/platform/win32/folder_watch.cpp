#include "platform/folder_watch.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "platform/file_stamp.h"

namespace orvane::platform {

namespace {

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                          FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;

// A change handle watches a whole tree or one folder; it cannot leave parts
// of a tree out, so changes in what `skip` names wake the wait as well.
struct Root {
    WatchedFolder watched;
    HANDLE handle = INVALID_HANDLE_VALUE;
    FileStamp identity;  // the folder the handle watches, which may be moved away
};

bool same_folder(const FileStamp& a, const std::optional<FileStamp>& b) {
    return b && a.device == b->device && a.file_id == b->file_id;
}

}  // namespace

struct FolderWatch::State {
    std::vector<Root> roots;

    static void close(Root& r) {
        if (r.handle != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(r.handle);
        r.handle = INVALID_HANDLE_VALUE;
    }
};

FolderWatch::FolderWatch() : state_(std::make_unique<State>()) {}

FolderWatch::~FolderWatch() {
    for (auto& r : state_->roots) State::close(r);
}

WatchUpdate FolderWatch::watch(const std::vector<WatchedFolder>& folders) {
    State& s = *state_;
    WatchUpdate out;
    for (auto it = s.roots.begin(); it != s.roots.end();) {
        const bool wanted = std::find(folders.begin(), folders.end(), it->watched) != folders.end();
        // A folder removed, or moved away and replaced, is watched again.
        if (wanted && same_folder(it->identity, file_stamp(it->watched.path))) {
            ++it;
            continue;
        }
        State::close(*it);
        it = s.roots.erase(it);
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const auto& f = folders[i];
        if (std::any_of(s.roots.begin(), s.roots.end(), [&](const Root& r) { return r.watched == f; })) continue;
        auto identity = file_stamp(f.path);
        if (!identity || s.roots.size() >= MAXIMUM_WAIT_OBJECTS) {
            out.refused.push_back(i);
            continue;
        }
        HANDLE h = ::FindFirstChangeNotificationW(f.path.c_str(), f.tree ? TRUE : FALSE, kFilter);
        if (h == INVALID_HANDLE_VALUE) {
            out.refused.push_back(i);
            continue;
        }
        s.roots.push_back({f, h, *identity});
        out.added = true;
    }
    return out;
}

bool FolderWatch::wait(std::chrono::milliseconds timeout) {
    State& s = *state_;
    if (s.roots.empty()) {
        std::this_thread::sleep_for(timeout);
        return false;
    }
    std::vector<HANDLE> handles;
    for (const auto& r : s.roots) handles.push_back(r.handle);
    DWORD r = ::WaitForMultipleObjects(DWORD(handles.size()), handles.data(), FALSE,
                                       DWORD(std::max<std::int64_t>(timeout.count(), 0)));
    if (r == WAIT_TIMEOUT) return false;
    if (r >= WAIT_OBJECT_0 + handles.size()) {
        std::this_thread::sleep_for(timeout);
        return false;
    }
    // Every handle that fired is armed again; several changes count once. A
    // handle whose folder went, or that cannot be armed, is dropped, and the
    // next watch sets it again or refuses it.
    for (auto it = s.roots.begin(); it != s.roots.end();) {
        if (::WaitForSingleObject(it->handle, 0) == WAIT_OBJECT_0 &&
            (!::FindNextChangeNotification(it->handle) || !same_folder(it->identity, file_stamp(it->watched.path)))) {
            State::close(*it);
            it = s.roots.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

}  // namespace orvane::platform
