#include "watchers/git/git_watcher.h"

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/thread.h"
#include "watchers/git/git_command.h"
#include "watchers/git/git_inputs.h"

namespace orvane {

namespace {
constexpr std::chrono::milliseconds pass_interval{1500};
}

std::optional<GitStatus> compute_git_status(const std::string& folder) {
    // An empty folder would make "-C" a no-op and report our own folder.
    if (folder.empty()) return GitStatus{};
    const GitGuard guard = guard_git_folder(folder);
    if (guard.listing.timed_out) return std::nullopt;
    if (!guard.ok) return GitStatus{};
    auto st = run_git(folder, {"status", "--porcelain=v1", "-b", "-uall", "-z"}, guard);
    if (st.timed_out) return std::nullopt;
    if (!st.success()) return GitStatus{};
    GitStatus s = parse_status_output(st.out);

    // The exit code is not looked at: without commits git fails and prints
    // nothing, which leaves both totals 0.
    auto ns = run_git(folder, {"diff", "HEAD", "--numstat", "--no-ext-diff", "--no-textconv"}, guard);
    if (ns.timed_out) return std::nullopt;
    if (ns.started) add_numstat_totals(ns.out, s);
    return s;
}

bool git_watcher_pass(const GitWatchFolders& folders, const GitStatusShare& status, GitInputsSeen* seen) {
    std::vector<std::string> watched = read_shared(folders);
    bool changed = false;
    for (const auto& folder : watched) {
        std::optional<std::uint64_t> stamp;
        std::set<std::string> ignored;
        if (seen) {
            auto it = seen->find(folder);
            const bool known = it != seen->end();
            if (known) {
                stamp = git_inputs_stamp(folder, it->second.ignored);
                if (stamp && stamp == it->second.stamp) continue;
                if (!stamp) ignored = it->second.ignored;  // still too large: no need to list again
            }
            if (!known || stamp) {
                // Taken before the status runs, so a change made while it
                // runs is seen by the next pass.
                if (auto top = git_top_folder(folder)) ignored = git_ignored_paths(*top);
                stamp = git_inputs_stamp(folder, ignored);
            }
        }
        std::optional<GitStatus> next = compute_git_status(folder);
        if (!next) continue;
        if (seen) (*seen)[folder] = {stamp, std::move(ignored)};
        std::lock_guard g(status->lock);
        auto it = status->value.find(folder);
        if (it == status->value.end()) {
            status->value.emplace(folder, std::move(*next));
            changed = true;
        } else if (it->second != *next) {
            it->second = std::move(*next);
            changed = true;
        }
    }
    return changed;
}

void run_git_watcher(GitWatchFolders folders, GitStatusShare status, platform::Repaint repaint) {
    GitInputsSeen seen;
    for (;;) {
        if (git_watcher_pass(folders, status, &seen)) repaint.request();
        std::this_thread::sleep_for(pass_interval);
    }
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
