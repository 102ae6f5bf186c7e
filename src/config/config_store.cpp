#include "config/config_store.h"

#include "platform/path_text.h"

#include <system_error>
#include <variant>

namespace orvane {

void mark_dirty(std::optional<SteadyInstant>& dirty_since, SteadyInstant now) {
    if (!dirty_since) dirty_since = now;
}

TabNames merge_tab_names(const TabNames& names, const TabNameEdits& edits) {
    TabNames out = names;
    for (const auto& [key, name] : edits) {
        if (name) out.insert_or_assign(key, *name);
        else out.erase(key);
    }
    return out;
}

std::filesystem::path backup_path_for(const std::filesystem::path& config_path,
                                      std::chrono::system_clock::time_point now) {
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::filesystem::path backup = config_path;
    backup.replace_extension("toml." + std::to_string(secs < 0 ? 0 : secs) + ".bak");
    return backup;
}

StartupConfig load_startup_config(const std::optional<platform::AppFolders>& folders,
                                  std::chrono::system_clock::time_point now) {
    StartupConfig out;
    if (!folders) return out;
    out.config_path = folders->config_dir / "config.toml";
    const ConfigText read = read_config_text(*out.config_path);
    out.unreadable = !read.text && !read.missing;
    if (read.text) {
        auto parsed = parse_config(*read.text);
        if (parsed) {
            out.config = std::move(*parsed.value);
            // Like the old title below, a corrected value reaches the file
            // with the next save.
            if (auto keys = correct_config_values(out.config); !keys.empty())
                out.message = "Config values out of range corrected: " + corrected_keys_text(keys);
        } else {
            out.unreadable = true;
            const auto backup = backup_path_for(*out.config_path, now);
            std::error_code ec;
            std::filesystem::copy_file(*out.config_path, backup,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            out.message = ec ? "Config not loaded (" + parsed.error + "); backup failed: " + ec.message()
                             : "Config not loaded (" + parsed.error + "). Backup: " + platform::path_to_utf8(backup);
        }
    }
    // The old default title in lower case becomes the current one; this is
    // not a change of its own and reaches the file with the next save.
    if (out.config.title == "orvane") out.config.title = kDefaultTitle;
    return out;
}

std::optional<ConfigFileStamp> file_mtime(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    return platform::file_stamp(*path);
}

std::optional<std::string> save_config(ConfigFileState s) {
    std::optional<std::string> toast;
    if (s.config_path) {
        const LoadedConfig on_disk = load_config_file(*s.config_path);
        if (const auto* error = std::get_if<std::string>(&on_disk)) {
            // A file this build cannot read (a newer version's, or broken by
            // hand) is never replaced; the edits wait for a readable file.
            toast = "Config not saved: file on disk unreadable by this version (" + *error + ")";
        } else {
            const auto* file = std::get_if<Config>(&on_disk);
            s.config.tab_names = merge_tab_names(file ? file->tab_names : TabNames{}, s.tab_name_edits);
            if (auto error = write_config_file(s.config, *s.config_path)) {
                toast = "Config not saved: " + *error;
            } else {
                s.tab_name_edits.clear();
                // Remember our own write so the watch does not reload it.
                s.config_mtime = file_mtime(s.config_path);
            }
        }
    }
    s.dirty_since.reset();
    return toast;
}

void watch_config_file(ConfigFileState s, SteadyInstant now) {
    if (now < s.config_polled_at || now - s.config_polled_at < std::chrono::seconds(2)) return;
    s.config_polled_at = now;
    const auto mtime = file_mtime(s.config_path);
    if (!mtime) return;
    if (s.config_mtime && *s.config_mtime == *mtime) return;
    const LoadedConfig on_disk = load_config_file(*s.config_path);
    if (const auto* file = std::get_if<Config>(&on_disk))
        s.config.tab_names = merge_tab_names(file->tab_names, s.tab_name_edits);
    // Also after a failed read, so an unreadable file is read again only
    // once it changes again.
    s.config_mtime = mtime;
}

bool snapshot_session(Config& config, std::optional<SteadyInstant>& dirty_since,
                      const std::vector<std::string>& tab_folders, std::size_t active_tab, SteadyInstant now) {
    bool same = config.session.size() == tab_folders.size() && config.active_tab == active_tab;
    for (std::size_t i = 0; same && i < tab_folders.size(); ++i) same = config.session[i].cwd == tab_folders[i];
    if (same) return false;
    config.session.clear();
    for (const auto& folder : tab_folders) config.session.push_back(SavedTab{folder});
    config.active_tab = active_tab;
    mark_dirty(dirty_since, now);
    return true;
}

}  // namespace orvane
