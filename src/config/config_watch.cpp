#include "config/config_watch.h"

#include <system_error>
#include <thread>

#include "platform/thread.h"

namespace orvane {

bool config_watch_pass(const std::filesystem::path& path, const Shared<ConfigWatchShare>& share,
                       std::optional<ConfigFileStamp>& last_seen) {
    const std::optional<ConfigFileStamp> now = platform::file_stamp(path);
    if (now == last_seen) return false;
    last_seen = now;
    std::lock_guard g(share->lock);
    if (!now || now == share->value.known) return false;
    share->value.changed = true;
    return true;
}

void start_config_watch(std::filesystem::path path, Shared<ConfigWatchShare> share, platform::Repaint repaint) {
    try {
        platform::start_named_thread("config-watch", [path = std::move(path), share, repaint] {
            std::optional<ConfigFileStamp> last_seen = platform::file_stamp(path);
            while (true) {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                if (config_watch_pass(path, share, last_seen)) repaint.request();
            }
        });
    } catch (const std::system_error&) {
    }
}

}  // namespace orvane
