// The frame and start-up steps that read and write the configuration file.
#include <chrono>

#include "app/app.h"
#include "app/frame_rules.h"
#include "platform/folders.h"

namespace orvane {

std::optional<std::string> App::startup_load_config() {
    StartupConfig loaded = load_startup_config(platform::resolve_app_folders(), std::chrono::system_clock::now());
    config = std::move(loaded.config);
    config_path = std::move(loaded.config_path);
    return std::move(loaded.message);
}

void App::startup_config_mtime() { config_mtime = file_mtime(config_path); }

void App::update_config_file(Frame& frame) { watch_config_file(config_state(), frame.now); }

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
