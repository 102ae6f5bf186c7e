// The frame and start-up steps that read and write the configuration file.
#include "app/app.h"
#include "app/frame_rules.h"

namespace orvane {

std::optional<std::string> App::startup_load_config() {
    // The start-up load goes here (configuration): folders, config_path,
    // read and parse, backup, the load message it returns.
    return std::nullopt;
}

void App::startup_config_mtime() {
    // config_mtime from config_path goes here (configuration).
}

void App::update_config_file(Frame& frame) {
    if (!config_poll_due(config_polled_at, frame.now)) return;
    config_polled_at = frame.now;
    // watch_config_file goes here (configuration): read the file's time
    // again and take in changed tab names.
}

void App::update_session_and_save(Frame& frame) {
    snapshot_session();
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

void App::save_config(Instant now) {
    // The configuration's save goes here; a save, failed or not, ends the
    // pending change.
    dirty_since.reset();
}

std::string App::title_setting() const { return config.title; }

}  // namespace orvane
