/*
 * Watches folders for changes on Linux through one nonblocking inotify descriptor. Each call to
 * watch() gets the whole wanted set: it drops roots that are no longer wanted or no longer alive,
 * then adds the missing ones, walking a tree root's subfolders up to kWatchTreeFolders. wait()
 * polls the descriptor and drains its events. While draining, watches are added for new
 * subfolders, and a root is marked dead when its watches can no longer be trusted, so the next
 * watch() rebuilds it.
 */
#include "platform/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <errno.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace orvane::platform {

namespace {

namespace fs = std::filesystem;

// What counts as a change: the entries of a folder, not reads of them.
constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW |
                                IN_EXCL_UNLINK;

// One requested folder with its watches; it is dropped and rebuilt by watch() once alive is false.
struct Root {
    WatchedFolder watched;
    bool alive = true;
    int root_wd = -1;
    std::vector<int> wds;  // every folder of the root, its own first
};

// One root's share of a watch; rel joins with a new subfolder's name to give that subfolder's
// path.
struct Owner {
    Root* root;
    std::string rel;  // below the root, "/"-separated; empty for the root itself
};

// A folder is skipped by its bare name at any depth, or by its exact path below the root, such as
// "build" or "src/gen".
bool skipped(const TreeSkip& skip, const std::string& name, const std::string& rel) {
    return std::find(skip.names.begin(), skip.names.end(), name) != skip.names.end() || skip.paths.count(rel) != 0;
}

}  // namespace

struct FolderWatch::State {
    int fd = -1;
    std::vector<std::unique_ptr<Root>> roots;
    // One folder watched for several roots (nested trees) has one watch.
    std::unordered_map<int, std::vector<Owner>> owners;
    // Watches this object removed: the system's note that they ended is no change.
    std::unordered_set<int> dropped;
    bool pending = false;  // a change read outside a wait, for the next wait

    // Returns false when the folder limit is hit or a watch cannot be added; the watches added so
    // far stay in root.wds, and release removes them.
    bool add_folder(Root& root, const fs::path& path, const std::string& rel) {
        if (root.wds.size() >= kWatchTreeFolders) return false;
        int wd = ::inotify_add_watch(fd, path.c_str(), kMask);
        if (wd < 0) return false;
        // A watch number given out again is live, so a later IN_IGNORED for it marks a real end.
        dropped.erase(wd);
        // For a folder already watched by a nested root, inotify returns the same number, and this
        // root joins its owner list.
        owners[wd].push_back({&root, rel});
        root.wds.push_back(wd);
        if (!root.watched.tree) return true;
        std::error_code ec;
        fs::directory_iterator it(path, fs::directory_options::none, ec), end;
        if (ec) return true;  // gone meanwhile: the watch above saw that
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            std::error_code kind_ec;
            if (!it->is_directory(kind_ec) || it->is_symlink(kind_ec)) continue;
            const std::string name = it->path().filename().string();
            const std::string child = rel.empty() ? name : rel + "/" + name;
            if (skipped(root.watched.skip, name, child)) continue;
            if (!add_folder(root, it->path(), child)) return false;
        }
        return true;
    }

    // A watch is removed from inotify only when no other root owns it. Its number goes into
    // dropped, so the end note that the removal produces is not counted as a change.
    void release(Root& root) {
        for (int wd : root.wds) {
            auto it = owners.find(wd);
            if (it == owners.end()) continue;
            auto& list = it->second;
            auto mine = std::find_if(list.begin(), list.end(), [&](const Owner& o) { return o.root == &root; });
            if (mine != list.end()) list.erase(mine);
            if (list.empty()) {
                owners.erase(it);
                ::inotify_rm_watch(fd, wd);
                dropped.insert(wd);
            }
        }
        root.wds.clear();
    }

    // The system ended a watch without being asked: each owning root stops tracking it, and a root
    // whose own folder it watched becomes dead.
    void forget_watch(int wd) {
        auto it = owners.find(wd);
        if (it == owners.end()) return;
        for (const auto& o : it->second) {
            auto& wds = o.root->wds;
            wds.erase(std::remove(wds.begin(), wds.end(), wd), wds.end());
            if (wd == o.root->root_wd) o.root->alive = false;
        }
        owners.erase(it);
    }

    void on_event(const inotify_event& e, bool& changed) {
        if (e.mask & IN_Q_OVERFLOW) {
            // Folders made meanwhile may have gone unwatched: every tree is set again.
            for (auto& r : roots)
                if (r->watched.tree) r->alive = false;
            changed = true;
            return;
        }
        if (e.mask & IN_IGNORED) {
            if (dropped.erase(e.wd)) return;
            forget_watch(e.wd);
            changed = true;
            return;
        }
        changed = true;
        auto it = owners.find(e.wd);
        if (it == owners.end()) return;
        const std::vector<Owner> list = it->second;  // adding watches below may move the map's nodes
        if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
            // A moved folder's paths below the root are wrong now: the whole root is set again.
            for (const auto& o : list) o.root->alive = false;
            return;
        }
        // Only a subfolder created or moved in needs more: each alive tree root that owns the
        // parent watches it at the owner's path joined with the name.
        if (!(e.mask & IN_ISDIR) || !(e.mask & (IN_CREATE | IN_MOVED_TO)) || e.len == 0) return;
        const std::string name = e.name;
        for (const auto& o : list) {
            Root& root = *o.root;
            if (!root.watched.tree || !root.alive) continue;
            const std::string child = o.rel.empty() ? name : o.rel + "/" + name;
            if (skipped(root.watched.skip, name, child)) continue;
            // When the new folder cannot be watched, the root is marked dead and is rebuilt whole
            // on the next watch() call.
            if (!add_folder(root, root.watched.path / child, child)) root.alive = false;
        }
    }

    // Reads until the nonblocking descriptor has nothing left and reports whether any event
    // counted as a change; each record is an inotify_event followed by len bytes of name.
    bool drain() {
        bool changed = false;
        alignas(inotify_event) char buf[16384];
        while (true) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                on_event(*e, changed);
                p += sizeof(inotify_event) + e->len;
            }
        }
        return changed;
    }
};

FolderWatch::FolderWatch() : state_(std::make_unique<State>()) {
    // If inotify_init1 fails, fd stays negative and watch() refuses every folder it is given.
    state_->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FolderWatch::~FolderWatch() {
    if (state_->fd >= 0) ::close(state_->fd);
}

WatchUpdate FolderWatch::watch(const std::vector<WatchedFolder>& folders) {
    State& s = *state_;
    WatchUpdate out;
    // Removals first, so that their notes are read before the new watches'
    // events and a reused watch number is not taken for a dropped one.
    s.pending = s.drain() || s.pending;
    // A root is kept only if it is still wanted and alive; any other root is released and
    // destroyed, so the loop below can add a dead one afresh.
    for (auto it = s.roots.begin(); it != s.roots.end();) {
        const bool wanted = std::find(folders.begin(), folders.end(), (*it)->watched) != folders.end();
        if (wanted && (*it)->alive) {
            ++it;
            continue;
        }
        s.release(**it);
        it = s.roots.erase(it);
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const auto& f = folders[i];
        const bool standing = std::any_of(s.roots.begin(), s.roots.end(), [&](const auto& r) { return r->watched == f; });
        if (standing) continue;
        if (s.fd < 0) {
            out.refused.push_back(i);
            continue;
        }
        auto root = std::make_unique<Root>();
        root->watched = f;
        // The index of a folder that cannot be watched goes into refused.
        if (!s.add_folder(*root, f.path, {})) {
            s.release(*root);
            out.refused.push_back(i);
            continue;
        }
        root->root_wd = root->wds.front();
        s.roots.push_back(std::move(root));
        out.added = true;
    }
    return out;
}

bool FolderWatch::wait(std::chrono::milliseconds timeout) {
    State& s = *state_;
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + timeout;
    if (s.pending) {
        s.pending = false;
        return true;
    }
    // With nothing to watch, it sleeps out the timeout and reports no change.
    if (s.fd < 0 || s.roots.empty()) {
        std::this_thread::sleep_until(until);
        return false;
    }
    while (true) {
        // Rounded up, so a remainder under a millisecond still blocks in poll instead of spinning
        // with a zero timeout.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock::now());
        pollfd p{s.fd, POLLIN, 0};
        int r = ::poll(&p, 1, int(std::max<std::int64_t>(left.count(), 0)));
        // Data that held only notes for dropped watches is no change, so waiting goes on until the
        // deadline.
        if (r > 0 && s.drain()) return true;
        if (r < 0 && errno != EINTR) {
            std::this_thread::sleep_until(until);
            return false;
        }
        if (clock::now() >= until) return false;
    }
}

}  // namespace orvane::platform
