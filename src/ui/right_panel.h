// The right panel's content for the active tab: the CLAUDE, PORTS and GIT
// sections. It draws from a snapshot its host takes before drawing, reports
// the two Claude requests through out-flags and replaces the open diff view
// when a changed file is clicked.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui/diff_window.h"
#include "watchers/claude/activity.h"
#include "watchers/git/git_status.h"
#include "watchers/ports/listening_port.h"

namespace orvane::ui {

// Copies taken at the start of the frame, so no lock is held while drawing.
struct RightPanelSnapshot {
    std::string folder;                  // the tab's working folder
    std::vector<ListeningPort> ports;    // the tab shell's listening ports
    std::optional<GitStatus> git;        // the folder's git state, if known
    ActivityState activity = ActivityState::NotRunning;
    bool hooks_installed = false;
    bool update_job_running = false;
};

// Set by clicks during the frame; the host carries them out afterwards.
struct RightPanelRequests {
    bool enable_hooks_requested = false;
    bool claude_update_requested = false;
};

// What the rows start or hand on when clicked. Empty functions do nothing.
struct RightPanelServices {
    std::function<void(const std::string& url)> open_url;
    // The owner's start time, when known, is checked before the signal.
    std::function<void(std::uint32_t pid, std::optional<std::uint64_t> start_time)> kill_process_tree;
    // Empty when no clipboard is available.
    std::function<void(const std::string& text)> set_clipboard;
    // Starts the one-shot loader that fills `text` with the file's diff.
    std::function<void(const std::string& folder, const GitFileChange& change, DiffText text)> start_diff;
    ImFont* mono = nullptr;       // monospace text; the current font when null
    ImFont* mono_bold = nullptr;  // strong monospace text
};

// At most this many changed files are drawn.
inline constexpr std::size_t kMaxGitFileRows = 300;

// The three sections, top to bottom. t is the frame's input time in seconds.
void right_panel_content(const RightPanelSnapshot& snapshot, const RightPanelServices& services,
                         std::optional<DiffView>& diff_view, RightPanelRequests& requests, float t);

// The GIT section alone (the last one of the content).
void git_section(const RightPanelSnapshot& snapshot, const RightPanelServices& services,
                 std::optional<DiffView>& diff_view);

// Hover text of outside or built text, never used as a format.
void hover_text(std::string_view text);

}  // namespace orvane::ui
