// The per-tab hook state files under data_local_dir/claude, and the
// "claude-watcher" thread that turns them into the shared state map.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/repaint.h"
#include "platform/shared.h"
#include "watchers/claude/activity.h"

namespace orvane {

FileTime file_time_now();
FileTime file_time_from_timespec(std::int64_t seconds, std::int64_t nanoseconds);

// True when the file was last written more than one day before now; a time
// in the future is never stale.
bool hook_state_is_stale(std::uint32_t low, std::uint32_t high, FileTime now);

// data_local_dir/claude, or nothing without application folders.
std::optional<std::filesystem::path> hook_state_folder();

// Deletes the tab's file; every error is ignored.
void remove_hook_state_file(const std::string& tab_id);
void remove_hook_state_file_in(const std::filesystem::path& folder, const std::string& tab_id);

// One pass over the folder: stale files are deleted, regular files holding
// one of the three words give the map. A missing folder gives an empty map.
// With `oldest`, the earliest last-write time among the entries kept, or
// nothing when none was.
ClaudeStates read_hook_states(const std::filesystem::path& folder, FileTime now,
                              std::optional<FileTime>* oldest = nullptr);

// One pass of the watcher: reads the folder and replaces the share when the
// result differs, requesting a repaint under the lock. Returns whether it did.
bool claude_watcher_pass(const std::filesystem::path& folder, const Shared<ClaudeStates>& claude_states,
                         const platform::Repaint& repaint, FileTime now, std::optional<FileTime>* oldest = nullptr);

// What tells that the folder may have changed: the folder itself, or while
// it is missing the nearest folder above it that exists (the hook command
// makes it, and its parents, on its first word).
std::filesystem::path hook_state_watch_folder(const std::filesystem::path& folder);

// The watcher's loop over `folder` until `stop` is set: a pass, then a wait
// until the folder changes or its oldest file turns stale, then a pass a few
// milliseconds after the change so its burst is read at once. Where the
// folder cannot be watched it is read every 250 ms.
void watch_hook_states(const std::filesystem::path& folder, const Shared<ClaudeStates>& claude_states,
                       const platform::Repaint& repaint, const std::atomic<bool>& stop);

// Starts the detached "claude-watcher" thread; throws "spawn claude watcher"
// when the thread cannot be started.
void start_claude_watcher(Shared<ClaudeStates> claude_states, platform::Repaint repaint);

// The thread's body: watch_hook_states for the life of the process; ends at
// once when the application folders cannot be found.
void run_claude_watcher(Shared<ClaudeStates> claude_states, platform::Repaint repaint);

}  // namespace orvane
