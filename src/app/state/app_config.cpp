// The frame and start-up steps that read and write the configuration file.
#include <chrono>

#include "app/state/app.h"
#include "app/rules/frame_rules.h"
#include "platform/folders.h"

namespace orvane {

std::optional<std::string> App::startup_load_config() {
    StartupConfig loaded = load_startup_config(platform::resolve_app_folders(), std::chrono::system_clock::now());
    config = std::move(loaded.config);
    config_path = std::move(loaded.config_path);
    config_unreadable = loaded.unreadable;
    return std::move(loaded.message);
}

void App::startup_config_mtime() { config_mtime = file_mtime(config_path); }

void App::startup_config_watch() {
    publish_config_stamp();
    if (config_path) start_config_watch(*config_path, config_watch, repaint);
}

void App::update_config_file(Frame& frame) {
    const Instant polled_before = config_polled_at;
    watch_config_file(config_state(), frame.now);
    publish_config_stamp();
    std::lock_guard g(config_watch->lock);
    if (config_polled_at != polled_before) {
        config_watch->value.changed = false;
    } else if (config_watch->value.changed) {
        // The thread saw a change before the poll was due: the frame that
        // polls must come without waiting for input.
        const auto left = std::chrono::ceil<milliseconds>(config_polled_at + kConfigPollInterval - frame.now);
        frame.request_repaint_after(std::max(left, milliseconds(0)));
    }
}

void App::publish_config_stamp() {
    std::lock_guard g(config_watch->lock);
    config_watch->value.known = config_mtime;
}

void App::update_session_and_save(Frame& frame) {
    record_open_tabs(frame.now);
    switch (debounced_save_step(dirty_since, frame.now)) {
    case SaveStep::Nothing:
        break;
    case SaveStep::SaveNow:
        save_config(frame.now);
        break;
    case SaveStep::Wait:
        frame.request_repaint_after(kSavePendingRepaint);
        break;
    }
}

void App::record_open_tabs(Instant now) {
    // With no tab at all (every shell failed to start) the saved tabs stay:
    // closing the last tab has recorded its empty list already.
    if (!tabs.empty()) snapshot_session(now);
}

void App::save_config(Instant now) {
    // A save, failed or not, ends the pending change.
    std::optional<std::string> failure = orvane::save_config(config_state());
    publish_config_stamp();  // the thread never takes this instance's own write for a change
    if (!failure) return;
    // The message naming the backup of an unreadable file stays readable
    // for its whole time, with the save's refusal below it.
    if (toast && toast->keeps_its_time && toast_visible(toast->shown_at, now)) {
        if (toast->text.find(*failure) == std::string::npos) toast->text += "\n" + *failure;
        return;
    }
    toast = Toast{std::move(*failure), now};
}

std::string App::title_setting() const { return config.title; }

}  // namespace orvane
