/*
 * Small pure rules for the frame loop, each computed only from the instants and strings it is
 * given.
 */
#include "app/frame_rules.h"

#include "version/version.h"
#include "text/unicode.h"

namespace orvane {

bool config_poll_due(Instant polled_at, Instant now) {
    return std::chrono::duration_cast<std::chrono::seconds>(now - polled_at) >= kConfigPollInterval;
}

bool toast_visible(Instant shown_at, Instant now) {
    // A shown_at later than now counts as visible, so the subtraction is never negative.
    return now <= shown_at || now - shown_at < kToastDuration;
}

SaveStep debounced_save_step(std::optional<Instant> dirty_since, Instant now) {
    if (!dirty_since) return SaveStep::Nothing;
    // The comparison is strict, so exactly kSaveDelay after the first change still waits.
    return now - *dirty_since > kSaveDelay ? SaveStep::SaveNow : SaveStep::Wait;
}

std::string window_title_for(std::string_view tab_name, std::string_view title_setting) {
    std::string_view title = text::trim_unicode_space(title_setting);
    if (title.empty()) title = "Orvane";
    std::string out(tab_name);
    out += " \u2014 ";
    out += title;
    out += ' ';
    out += kVersion;
    return out;
}

}  // namespace orvane
