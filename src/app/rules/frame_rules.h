// The timed rules of the frame update, as pure functions of "now" so that
// they can be checked without a window.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/host/frame.h"

namespace orvane {

inline constexpr std::chrono::seconds kConfigPollInterval{2};
inline constexpr milliseconds kToastDuration{2500};
inline constexpr milliseconds kToastRepaint{250};
inline constexpr milliseconds kClaudeActiveRepaint{40};
inline constexpr milliseconds kSaveDelay{500};
inline constexpr milliseconds kSavePendingRepaint{550};

// At least 2 whole seconds since the last poll of the configuration file.
bool config_poll_due(Instant polled_at, Instant now);

// A toast stays for 2.5 s; a moment in the future counts as no time passed.
bool toast_visible(Instant shown_at, Instant now);

enum class SaveStep { Nothing, SaveNow, Wait };
// The debounced save: nothing without a change, the save more than 500 ms
// after the first unsaved change, else wait (with a repaint in 550 ms).
SaveStep debounced_save_step(std::optional<Instant> dirty_since, Instant now);

// A shell that ends within this time of its start, before any input, did
// not start: its tab is no closing of the last tab.
inline constexpr std::chrono::seconds kStartGrace{1};

// The shell ended within kStartGrace of its start and nothing was typed.
bool ended_at_start(Instant started_at, Instant ended_at, Instant last_input);

// Still inside kStartGrace with nothing typed: it may yet turn out a failed start.
bool still_starting(Instant started_at, Instant last_input, Instant now);

// Nothing was ever typed into the tab before its shell ended.
bool ended_untyped(Instant started_at, Instant last_input);

// "Shell {} ended as it started (exit status {})", without the status when
// it is unknown; a Windows failure status (negative) in hex. A shell that
// ran longer, untyped, "ended before anything was typed".
std::string failed_start_toast(const std::string& shell, std::optional<int> exit_status, bool at_start = true);

// "<tab name> — <title> <version>", the title setting trimmed and "Orvane"
// when that leaves nothing.
std::string window_title_for(std::string_view tab_name, std::string_view title_setting);

}  // namespace orvane
