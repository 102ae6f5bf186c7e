/*
 * Decides what a tab row shows using pure functions of the tab's state and the frame time, with no
 * drawing. Row times become five flags, and the flags pick one mark. The activity, unsent flag and
 * needs-you state pick the stripe, and the first matching case picks the subtitle. layout_badges
 * places the badges leftwards from the row's right end, and row_text_room derives the text width
 * from where they begin.
 */
#include "ui/tab_row_model.h"

#include <algorithm>

#include "ui/widgets.h"

#include <cmath>

namespace orvane::ui {
namespace {

using std::chrono::nanoseconds;

// b - a, or zero when b comes first.
nanoseconds since(RowInstant a, RowInstant b) { return b > a ? b - a : nanoseconds(0); }

// Whole seconds and the nanosecond remainder are converted separately, so a large count does not
// lose its fraction to float rounding.
float seconds_f32(nanoseconds d) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(d);
    return float(whole.count()) + float((d - whole).count()) / 1e9f;
}

// Applies the sRGB transfer curve and rounds to the nearest byte. The negated test sends NaN and
// negatives to 0, and anything from 255 up is clamped.
std::uint8_t srgb_byte(float linear) {
    const float x = linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    const float v = x * 255.0f + 0.5f;
    if (!(v > 0)) return 0;
    if (v >= 255.0f) return 255;
    return std::uint8_t(v);
}

}  // namespace

// For the active row only unsent is computed. Otherwise, for example, output 2 s after
// activity_seen_at and 1 s before now sets unseen and live. A burst at least done_badge_after_secs
// long, quiet for over 1.5 s and newer than done_seen_at sets done.
RowFlags row_flags(const RowTimes& r, bool active, float done_badge_after_secs, RowInstant now) {
    using namespace std::chrono_literals;
    RowFlags f;
    f.unsent = r.unsent_chars > 0 && r.running;
    if (active) return f;
    f.unseen = r.last_output > r.activity_seen_at + 300ms;
    f.live = f.unseen && since(r.last_output, now) < 1500ms;
    const float burst = seconds_f32(since(r.burst_start, r.last_output));
    f.done = burst >= done_badge_after_secs && since(r.last_output, now) > 1500ms && r.last_output > r.done_seen_at;
    f.bell = r.bell;
    return f;
}

// An unseen Waiting state outranks unsent input; a Waiting state already seen falls through to the
// other cases.
StripeCase stripe_case(ActivityState activity, bool needs_you_seen, bool unsent) {
    if (activity == ActivityState::Waiting && !needs_you_seen) return StripeCase::Alarm;
    if (unsent) return StripeCase::Unsent;
    return StripeCase::Folder;
}

// Uses the 64-bit FNV-1a offset basis and prime, one byte at a time.
std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Standard HSV to RGB conversion. Hue 200 gives h6 = 3.33 and sector 3, so red = p = 0.3825, green
// = q ≈ 0.694, blue = v = 0.85, before sRGB encoding. Since hue is below 360, the sector is 0 to
// 5.
Rgba folder_color(std::string_view folder_key, bool active) {
    const double hue = double(fnv1a64(folder_key) % 360);
    const float v = 0.85f, s = 0.55f;
    const float h6 = 6.0f * float(hue / 360.0);
    const float fl = std::floor(h6);
    const int sector = int(fl) % 6;
    const float f = h6 - fl;
    const float p = v * (1 - s), q = v * (1 - s * f), r = v * (1 - s * (1 - f));
    float red = 0, green = 0, blue = 0;
    switch (sector) {
    case 0: red = v, green = r, blue = p; break;
    case 1: red = q, green = v, blue = p; break;
    case 2: red = p, green = v, blue = r; break;
    case 3: red = p, green = q, blue = v; break;
    case 4: red = r, green = p, blue = v; break;
    default: red = v, green = p, blue = q; break;
    }
    const Rgba c{srgb_byte(red), srgb_byte(green), srgb_byte(blue), 255};
    return active ? c : scaled(c, 0.45f);
}

// For t = 0.9, floor(2.25) = 2, giving 2 % 3 + 1 = 3 dots. A negative t gives 1 dot.
unsigned working_dots(float t) {
    const float x = std::floor(2.5f * t);
    const std::uint64_t n = x > 0 ? std::uint64_t(x) : 0;
    return unsigned(n % 3) + 1;
}

Subtitle row_subtitle(ActivityState activity, StripeCase stripe, bool unsent, const std::optional<GitSummary>& git,
                      std::string_view folder, float t) {
    if (activity == ActivityState::Working)
        return {"Claude working" + std::string(working_dots(t), '.'), SubtitleTone::ClaudeOrange};
    // A Waiting row whose stripe is Unsent (already seen, with input typed) falls through to the
    // unsent line instead.
    if (activity == ActivityState::Waiting && stripe != StripeCase::Unsent)
        return {"Claude needs your decision", SubtitleTone::Danger};
    if (unsent) return {"\u270e unsent input", SubtitleTone::Amber};
    if (git) {
        std::string s = git->branch;
        if (git->changed_files > 0) s += "  \u25cf" + std::to_string(git->changed_files);
        // For example, branch main with 3 changed files shows the branch, two spaces, the dot
        // glyph and 3, with the branch mark set.
        return {s, SubtitleTone::Muted, true};
    }
    return {elide_left(folder, 28), SubtitleTone::Muted};
}

RowMark row_mark(const RowFlags& f) {
    if (f.done) return RowMark::Done;
    if (f.bell) return RowMark::Bell;
    if (f.live) return RowMark::Live;
    if (f.unseen) return RowMark::Unseen;
    return RowMark::None;
}

// The three pulses range over [0.45, 1], [0.35, 1] and [0.4, 1].
float alarm_pulse(float t) { return std::fabs(std::sin(3.0f * t)) * 0.55f + 0.45f; }
float waiting_pulse(float t) { return std::fabs(std::sin(3.0f * t)) * 0.65f + 0.35f; }
float live_pulse(float t) { return std::fabs(std::sin(4.0f * t)) * 0.6f + 0.4f; }

// Indices 0 to 8 qualify, shown as ^1 to ^9.
bool shows_shortcut_hint(std::size_t index, bool hovered) { return hovered && index < 9; }

// Worked case: x1 = 300, Working, no ports, Live mark, hint width 12. The icon goes at 286 with
// left 272, Live at 266 with left 260, and the hint at 254 with left 242.
BadgeLayout layout_badges(float x1, ActivityState activity, RowMark mark, const BadgeTextWidths& widths) {
    BadgeLayout out;
    float x = x1 - 14;
    out.left = x;
    // Each badge: where it is drawn, how far it reaches left of that, and
    // how far the cursor then moves.
    auto add = [&](BadgeKind kind, float reach, float step) {
        out.badges.push_back({kind, x});
        out.left = std::min(out.left, x - reach);
        x -= step;
    };
    switch (activity) {
    case ActivityState::Working: add(BadgeKind::ClaudeIcon, 14, 20); break;  // the figure's legs spread 7 px
    case ActivityState::Waiting: add(BadgeKind::WaitingDot, 12, 20); break;
    case ActivityState::Idle: add(BadgeKind::IdleMark, widths.idle, 18); break;
    case ActivityState::NotRunning: break;
    }
    if (widths.ports > 0) add(BadgeKind::Ports, widths.ports, widths.ports + 6);
    switch (mark) {
    case RowMark::Done: add(BadgeKind::Done, widths.done, 14); break;
    case RowMark::Bell: add(BadgeKind::Bell, 12, 14); break;  // a disc like the waiting badge's
    case RowMark::Live: add(BadgeKind::Live, 6, 12); break;
    case RowMark::Unseen: add(BadgeKind::Unseen, 6, 12); break;
    case RowMark::None: break;
    }
    if (widths.hint > 0) add(BadgeKind::Hint, widths.hint, widths.hint);
    return out;
}

// Continuing that example with x0 = 0, the room is 242 - 4 - 18 = 220. The clamp keeps it from
// going negative on narrow rows.
float row_text_room(float x0, const BadgeLayout& badges) { return std::max(0.0f, badges.left - 4 - (x0 + 18)); }

}  // namespace orvane::ui
