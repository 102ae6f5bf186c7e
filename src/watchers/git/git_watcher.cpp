#include "watchers/git/git_watcher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/path_text.h"
#include "platform/thread.h"
#include "watchers/git/git_command.h"
#include "watchers/git/git_inputs.h"

namespace orvane {

namespace {
constexpr std::chrono::milliseconds pass_interval{1500};
// A watched folder is looked at this often all the same: a system that
// reports only part of a tree's changes is still followed.
constexpr std::chrono::seconds safety_interval{30};
// Most folders whose git runs at the same time.
constexpr std::size_t kGitFoldersAtOnce = 8;
}

std::optional<GitStatus> compute_git_status(const std::string& folder) {
    // An empty or relative folder would make "-C" look at a folder of ours.
    if (folder.empty() || !platform::path_from_utf8(folder).is_absolute()) return GitStatus{};
    // A pipe or device as HEAD, config or index would hold every git run
    // until its time-out.
    if (!git_repository_files_regular(folder)) return GitStatus{};
    const GitGuard guard = guard_git_folder(folder);
    if (guard.listing.timed_out) return std::nullopt;
    if (!guard.ok) return GitStatus{};
    auto st = run_git(folder, {"status", "--porcelain=v1", "-b", "-uall", "-z", kIgnoreSubmoduleTrees}, guard);
    if (st.timed_out) return std::nullopt;
    if (!st.success()) return GitStatus{};
    GitStatus s = parse_status_output(st.out);

    // The exit code is not looked at: without commits git fails and prints
    // nothing, which leaves both totals 0.
    auto ns = run_git(folder, {"diff", "HEAD", "--numstat", "--no-ext-diff", "--no-textconv", kIgnoreSubmoduleTrees}, guard);
    if (ns.timed_out) return std::nullopt;
    if (ns.started) add_numstat_totals(ns.out, s);
    return s;
}

bool git_watcher_pass(const GitWatchFolders& folders, const GitStatusShare& status, GitInputsSeen* seen) {
    const std::vector<std::string> watched = read_shared(folders);
    std::mutex seen_lock;  // `seen` is shared by the folders' threads
    std::atomic<bool> changed{false};
    auto look_at = [&](const std::string& folder) {
        std::optional<std::uint64_t> stamp;
        std::set<std::string> ignored;
        std::optional<std::string> top;
        if (seen) {
            std::optional<GitFolderSeen> before;
            {
                std::lock_guard g(seen_lock);
                if (auto it = seen->find(folder); it != seen->end()) before = it->second;
            }
            if (before) {
                stamp = git_inputs_stamp(folder, before->ignored);
                if (stamp && stamp == before->stamp) return;
                if (!stamp) ignored = before->ignored;  // still too large: no need to list again
                top = before->top;
            }
            if (!before || stamp) {
                // Taken before the status runs, so a change made while it
                // runs is seen by the next pass.
                top = git_top_folder(folder);
                if (top) ignored = git_ignored_paths(*top);
                stamp = git_inputs_stamp(folder, ignored);
            }
        }
        std::optional<GitStatus> next = compute_git_status(folder);
        if (!next) return;
        if (seen) {
            std::lock_guard g(seen_lock);
            (*seen)[folder] = {stamp, std::move(ignored), std::move(top)};
        }
        std::lock_guard g(status->lock);
        auto it = status->value.find(folder);
        if (it == status->value.end()) {
            status->value.emplace(folder, std::move(*next));
            changed = true;
        } else if (it->second != *next) {
            it->second = std::move(*next);
            changed = true;
        }
    };
    // Folders are looked at side by side, so one whose git is slow (a huge
    // tree, a slow disk) holds none of the others' answers behind it.
    std::atomic<std::size_t> next_folder{0};
    auto worker = [&] {
        for (std::size_t i; (i = next_folder++) < watched.size();) look_at(watched[i]);
    };
    const std::size_t helpers = std::min(watched.size(), kGitFoldersAtOnce) - (watched.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break;  // fewer helpers: the folders still all get looked at
        }
    }
    worker();
    for (auto& t : threads) t.join();
    return changed;
}

std::optional<std::vector<platform::WatchedFolder>> git_watch_set(const std::vector<std::string>& folders,
                                                                   const GitInputsSeen& seen) {
    std::vector<platform::WatchedFolder> out;
    for (const auto& folder : folders) {
        auto it = seen.find(folder);
        if (it == seen.end() || !it->second.stamp || !it->second.top) return std::nullopt;
        platform::WatchedFolder w{platform::path_from_utf8(*it->second.top), true, {}};
        w.skip.paths = it->second.ignored;
        w.skip.paths.insert(".git/objects");
        w.skip.paths.insert(".git/logs");
        if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
    }
    return out;
}

void watch_git_folders(const GitWatchFolders& folders, const GitStatusShare& status, const platform::Repaint& repaint,
                       const std::atomic<bool>& stop) {
    GitInputsSeen seen;
    platform::FolderWatch watch;
    while (!stop) {
        const std::vector<std::string> listed = read_shared(folders);
        // Set before the pass, so a change after the pass looked ends the wait below.
        const auto wanted = git_watch_set(listed, seen);
        const auto update = watch.watch(wanted ? *wanted : std::vector<platform::WatchedFolder>{});
        if (git_watcher_pass(folders, status, &seen)) repaint.request();
        std::this_thread::sleep_for(pass_interval);
        // Not watched (or only just): look again after the interval.
        if (!wanted || !update.refused.empty() || update.added) continue;
        const auto until = std::chrono::steady_clock::now() + safety_interval;
        while (!stop && std::chrono::steady_clock::now() < until) {
            if (watch.wait(pass_interval)) break;
            if (read_shared(folders) != listed) break;  // a tab changed folder, or one opened
        }
    }
}

void run_git_watcher(GitWatchFolders folders, GitStatusShare status, platform::Repaint repaint) {
    const std::atomic<bool> never{false};
    watch_git_folders(folders, status, repaint, never);
    std::abort();  // unreachable: the loop only ends when asked to
}

void start_git_watcher(GitWatchFolders folders, GitStatusShare status, platform::Repaint repaint) {
    try {
        platform::start_named_thread("git-watcher", [folders = std::move(folders), status = std::move(status),
                                                     repaint = std::move(repaint)] {
            run_git_watcher(folders, status, repaint);
        });
    } catch (const std::system_error&) {
        throw std::runtime_error("spawn git watcher");
    }
}

}  // namespace orvane
