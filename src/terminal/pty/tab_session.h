// One terminal tab: a shell in a pseudo-console, its "pty-reader" and
// "pty-writer" threads, the terminal engine state behind a fair lock and the
// record those threads share with the GUI thread.
//
// Only the GUI thread touches a TabSession. Destroying one releases the tab
// (drop_tab_session): its hook state file is removed, its process tree
// killed, and the console closed, after which both threads end by themselves.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pty.h"
#include "platform/repaint.h"
#include "terminal/engine/processor.h"
#include "terminal/engine/terminal.h"
#include "terminal/pty/fair_lock.h"
#include "terminal/pty/input_queue.h"
#include "terminal/pty/screen_copy.h"
#include "terminal/pty/tab_shared.h"
#include "watchers/claude/activity.h"
#include "watchers/claude/tab_status.h"

namespace orvane {

using TerminalHandle = std::shared_ptr<FairLocked<term::Terminal>>;
// The reader thread's escape-sequence processor, reached only with the tab's
// terminal lock held (its holding_since excepted).
using ProcessorHandle = std::shared_ptr<term::Processor>;

// How long a synchronized update may hold a tab's output: a program that
// opens one and never closes it must not freeze the tab. Terminals commonly
// wait a fraction of a second; this is long enough for any real redraw.
inline constexpr std::chrono::milliseconds kSyncUpdateTimeout{150};

inline constexpr std::uint16_t kSpawnCols = 120;
inline constexpr std::uint16_t kSpawnRows = 30;

struct TabSession {
    TabSession() = default;
    TabSession(TabSession&&) noexcept = default;
    TabSession& operator=(TabSession&& o) noexcept;
    ~TabSession();

    TerminalHandle terminal;
    ProcessorHandle processor;
    // Screen copies from the reader thread, and the one last painted.
    std::shared_ptr<ScreenMailbox> screen;
    TabSharedHandle shared;
    std::string tab_id;
    std::optional<std::uint32_t> child_pid;
    // The shell's start time, so that the kill at close never hits a
    // process that later reused the id.
    std::optional<std::uint64_t> child_start_time;
    InputSender input_tx;
    std::unique_ptr<platform::PtyMaster> pty_master;
    std::unique_ptr<platform::PtyChild> child;
    std::uint64_t cols = kSpawnCols;
    std::uint64_t rows = kSpawnRows;
    SessionClock::time_point activity_seen_at{};
    SessionClock::time_point done_seen_at{};
    // Start of the timer that drops a hook state with no Claude process behind it.
    std::optional<SessionClock::time_point> hook_state_since;
    // The tab was watched when it began to wait, so no notice was posted.
    bool needs_you_seen = false;
    // The tab's activity in the previous frame.
    ActivityState last_activity = ActivityState::NotRunning;
    // This frame's Claude status; a tab opened during the frame has none yet.
    TabStatus status;
    // Removes the tab's hook state file; the first step of the release.
    std::function<void(const std::string& tab_id)> remove_hook_state;
};

// Everything a spawn needs from the application.
struct SpawnRequest {
    std::string shell;         // the program, one text, not split
    std::string folder;        // the start folder as given (may name nothing)
    std::uint64_t scrollback = 5000;
    platform::Repaint repaint; // the reader thread asks for repaints through it
    std::function<void(const std::string& tab_id)> remove_hook_state;
    // Where the bash and zsh prompt hooks keep their start-up files; absent:
    // the application's local data folder.
    std::optional<std::filesystem::path> hook_dir;
};

struct SpawnResult {
    std::optional<TabSession> tab;
    std::string error;  // the layer's own text when no tab was made
};

SpawnResult spawn_tab_session(const SpawnRequest& request);

// "Could not start {}: {}" with the shell text and the error.
// An empty (or blank) shell says that the shell setting is empty.
std::string spawn_failure_toast(const std::string& shell, const std::string& error);

// Releases the tab; every failure in it is ignored. Runs from ~TabSession.
void drop_tab_session(TabSession& tab);

// Kills the process trees of all these tabs and returns once they are dead,
// for the end of the program, which must not leave a tab's processes behind
// to a kill that was still on its way. The tabs then release nothing more.
void kill_tab_processes_now(std::vector<TabSession>& tabs);

// "{pid}-{n}", n from one process-wide counter starting at 1.
std::string next_tab_id();

// The user's home folder, invalid UTF-8 replaced; "/" when there is none.
std::string default_start_folder();

// The folder of the bash and zsh hook files: <local data folder>/shell.
std::optional<std::filesystem::path> default_hook_dir();

// The environment changes every tab's shell gets (in this order): NO_COLOR
// removed, TERM, COLORTERM, TERM_PROGRAM, ORVANE_TAB_ID.
void add_tab_environment(platform::PtyCommand& cmd, const std::string& tab_id);

// Applies the output a synchronized update has held for kSyncUpdateTimeout
// or longer. Returns how long until the open update is due, absent when
// none is open. Called from the frame update: the reader thread has no timer.
std::optional<SessionClock::duration> end_overdue_sync_update(TabSession& tab, SessionClock::time_point now);

// A copy of the tab's working folder, taken under its lock.
std::string tab_cwd(const TabSession& tab);

// The screen to paint now, for the GUI thread: copied at once when the
// engine lock is free; otherwise the copy the reader left after a chunk or,
// until it leaves one, the last frame's (the reader's repaint request after
// that chunk brings the new copy). Waits for the lock only for a first copy.
const ScreenCopy& latest_screen(TabSession& tab);

// Under the tab's terminal lock: drops the lines above the screen and
// scrolls the view back to the bottom.
void clear_scrollback(const TabSession& tab);

// Whether a write can leave characters typed but not yet sent: not when the
// program on the alternate screen reads each key as it comes.
enum class Unsent : std::uint8_t { Counted, Consumed };

// Writes bytes to the tab's shell: stamps last_input (and last_answer_key
// for a key that submits a choice), updates the unsent count (unless
// consumed), then queues the buffer (dropped quietly when the writer has
// ended).
void write_to_tab(TabSession& tab, std::string bytes, Unsent unsent = Unsent::Counted);

// Whether one buffer is a key that submits a choice at a prompt: Enter, Esc,
// a digit, y or n. Keys that only move inside the prompt (arrows, Tab) and
// anything longer than one key are not.
bool is_answer_key(std::string_view buffer);

// The unsent-character count after one buffer.
std::uint64_t next_unsent_count(std::uint64_t count, std::string_view buffer);

}  // namespace orvane
