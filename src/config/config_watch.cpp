#include "config/config_watch.h"

#include <system_error>
#include <thread>

#include "platform/folder_watch.h"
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
            // A save replaces the file, which changes its folder: the thread
            // waits for that instead of looking on a timer, wherever the
            // folder can be watched.
            platform::FolderWatch watch;
            while (true) {
                const auto update = watch.watch({{path.parent_path()}});
                std::this_thread::sleep_for(std::chrono::seconds(2));
                if (config_watch_pass(path, share, last_seen)) repaint.request();
                // Newly watched, the folder is looked at once more, since the
                // watch only covers what follows it.
                if (update.refused.empty() && !update.added) watch.wait(std::chrono::minutes(10));
            }
        });
    } catch (const std::system_error&) {
    }
}

}  // namespace orvane
