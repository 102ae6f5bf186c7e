// The "config-watch" thread: frames come only on input or a request, so a
// hand edit or another instance's save would wait for the next input. The
// thread looks at the file's stamp every 2 s and, when it differs from the
// one the GUI thread last read or wrote, raises a flag and asks for a frame;
// the frame's own watch then reads the file. Where the file's folder can be
// watched, the thread sleeps until it changes and then looks, still no more
// often than every 2 s.
#pragma once
#include <filesystem>
#include <optional>

#include "config/config_store.h"
#include "platform/repaint.h"
#include "platform/shared.h"

namespace orvane {

struct ConfigWatchShare {
    std::optional<ConfigFileStamp> known;  // the GUI thread's config_mtime
    bool changed = false;                  // the file differs from it; cleared by the frame's poll
};

// One look: raises the flag (and returns true) when the file's stamp
// differs from the known one and from `last_seen`, which it updates.
bool config_watch_pass(const std::filesystem::path& path, const Shared<ConfigWatchShare>& share,
                       std::optional<ConfigFileStamp>& last_seen);

// Starts the detached thread; a thread that cannot be started leaves the
// frame's own poll, which still runs with every frame.
void start_config_watch(std::filesystem::path path, Shared<ConfigWatchShare> share, platform::Repaint repaint);

}  // namespace orvane
