// What a tab row shows, decided from the tab's state as pure functions: the
// five row flags, the stripe, the subtitle and the badges. The tab list
// draws what these decide; tests check the decisions without a window.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/theme.h"
#include "watchers/claude/activity.h"

namespace orvane::ui {

using RowClock = std::chrono::steady_clock;
using RowInstant = RowClock::time_point;

// What a row asks of its tab: a click, a double click, the rename field's
// Enter or Escape, a middle click or one of the context menu's entries.
enum class RowWord { None, Select, Rename, CommitRename, CancelRename, Close, Duplicate, CopyPath, Explorer, VsCode };

// The row's one report of the frame: a tab index and a row word; None
// reports nothing. Every report replaces the one before.
struct TabRowAction {
    std::size_t tab = 0;
    RowWord word = RowWord::None;
    bool empty() const { return word == RowWord::None; }
    void report(std::size_t t, RowWord w) {
        tab = t;
        word = w;
    }
    void clear() { *this = {}; }
};

// The tab's times and flags the row rules read, taken under the tab's lock.
struct RowTimes {
    RowInstant last_output{};
    RowInstant burst_start{};
    std::size_t unsent_chars = 0;
    bool running = true;
    bool bell = false;
    RowInstant activity_seen_at{};
    RowInstant done_seen_at{};
};

struct RowFlags {
    bool unseen = false, live = false, done = false, unsent = false, bell = false;
    bool operator==(const RowFlags&) const = default;
};

// The five flags; the active row never shows unseen, live, done or bell.
RowFlags row_flags(const RowTimes& times, bool active, float done_badge_after_secs, RowInstant now);

enum class StripeCase { Alarm, Unsent, Folder };
StripeCase stripe_case(ActivityState activity, bool needs_you_seen, bool unsent);

// The stripe's colour for the folder case: a hue from the FNV-1a hash of the
// folder key, saturation 0.55, value 0.85, sRGB-encoded; faded x 0.45 off the
// active row.
std::uint64_t fnv1a64(std::string_view bytes);
Rgba folder_color(std::string_view folder_key, bool active);

// The git part of a row: a repository's branch and its number of changed files.
struct GitSummary {
    std::string branch;
    std::size_t changed_files = 0;
};

enum class SubtitleTone { ClaudeOrange, Danger, Amber, Muted };
struct Subtitle {
    std::string text;
    SubtitleTone tone = SubtitleTone::Muted;
    bool branch_mark = false;  // the git line: the branch mark is drawn before the text
    bool operator==(const Subtitle&) const = default;
};
// The first subtitle that applies; the working dots move with t.
Subtitle row_subtitle(ActivityState activity, StripeCase stripe, bool unsent, const std::optional<GitSummary>& git,
                      std::string_view folder, float t);
// 1, 2 or 3 full stops, stepping 2.5 times a second.
unsigned working_dots(float t);

// The one mark after the activity and ports badges: done wins over bell,
// bell over live, live over unseen.
enum class RowMark { None, Done, Bell, Live, Unseen };
RowMark row_mark(const RowFlags& flags);

// The pulse factors of the animated marks, pure functions of t.
float alarm_pulse(float t);    // abs(sin 3t) x 0.55 + 0.45
float waiting_pulse(float t);  // abs(sin 3t) x 0.65 + 0.35
float live_pulse(float t);     // abs(sin 4t) x 0.6 + 0.4

// Rows 1 to 9 show "^n" while hovered.
bool shows_shortcut_hint(std::size_t index, bool hovered);

// The badge cluster at a row's right end, laid out from x1 - 14 leftwards:
// the activity badge, the ports count, the one mark, then the shortcut hint.
// Each badge is drawn at its `x` (its right end, or where its shape is
// placed from); `left` is where the cluster begins.
enum class BadgeKind { ClaudeIcon, WaitingDot, IdleMark, Ports, Done, Bell, Live, Unseen, Hint };
struct BadgePlace {
    BadgeKind kind;
    float x;
};
struct BadgeLayout {
    std::vector<BadgePlace> badges;
    float left = 0;
};
// The widths of the badges drawn as text (the ports badge: its bolt and
// count); 0 for the ports badge and the hint when the row shows none.
struct BadgeTextWidths {
    float idle = 0, ports = 0, done = 0, hint = 0;
};
BadgeLayout layout_badges(float x1, ActivityState activity, RowMark mark, const BadgeTextWidths& widths);

// The room of the row's name and subtitle, which start at x0 + 18: up to
// 4 px before the badges begin, so that no text runs under them.
float row_text_room(float x0, const BadgeLayout& badges);

}  // namespace orvane::ui
