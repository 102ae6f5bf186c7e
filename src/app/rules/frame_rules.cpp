#include "app/rules/frame_rules.h"

#include <cstdio>

#include "version/version.h"
#include "text/unicode.h"

namespace orvane {

bool config_poll_due(Instant polled_at, Instant now) {
    return std::chrono::duration_cast<std::chrono::seconds>(now - polled_at) >= kConfigPollInterval;
}

bool toast_visible(Instant shown_at, Instant now) {
    return now <= shown_at || now - shown_at < kToastDuration;
}

bool ended_at_start(Instant started_at, Instant ended_at, Instant last_input) {
    return last_input <= started_at && ended_at - started_at < kStartGrace;
}

bool still_starting(Instant started_at, Instant last_input, Instant now) {
    return last_input <= started_at && now - started_at < kStartGrace;
}

bool ended_untyped(Instant started_at, Instant last_input) { return last_input <= started_at; }

std::string failed_start_toast(const std::string& shell, std::optional<int> exit_status, bool at_start) {
    std::string text = "Shell " + shell + (at_start ? " ended as it started" : " ended before anything was typed");
    if (!exit_status) return text;
    // A negative status is a Windows failure status, known by its hex form.
    if (*exit_status < 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(*exit_status));
        return text + " (exit status " + hex + ")";
    }
    return text + " (exit status " + std::to_string(*exit_status) + ")";
}

SaveStep debounced_save_step(std::optional<Instant> dirty_since, Instant now) {
    if (!dirty_since) return SaveStep::Nothing;
    return now - *dirty_since > kSaveDelay ? SaveStep::SaveNow : SaveStep::Wait;
}

std::string window_title_for(std::string_view tab_name, std::string_view title_setting) {
    std::string_view title = text::trim_unicode_space(title_setting);
    if (title.empty()) title = "Orvane";
    // The tab's name comes from what its programs print, the title from a
    // file: neither may steer the window system or reorder the title.
    std::string out = text::without_controls(tab_name);
    out += " \u2014 ";
    out += text::without_controls(title);
    out += ' ';
    out += kVersion;
    return out;
}

}  // namespace orvane
