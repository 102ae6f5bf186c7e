// When config.toml is read and written and what survives each step: the
// start-up load with its backup of an unreadable file, the save that merges
// tab names with the file on disk, the debounce, and the reload of names
// that another instance wrote.
#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/file_stamp.h"
#include "platform/folders.h"

namespace orvane {

using TabNames = std::map<std::string, std::string>;
// Names set (a name) or removed (no name) since the last successful save.
using TabNameEdits = std::map<std::string, std::optional<std::string>>;
using SteadyInstant = std::chrono::steady_clock::time_point;
// The file's modification time together with which file it is, so that a
// write by another instance within the clock's granularity is still seen.
using ConfigFileStamp = platform::FileStamp;

// The members of the application state that saving and reloading work on.
struct ConfigFileState {
    Config& config;
    const std::optional<std::filesystem::path>& config_path;  // absent: never read or written
    std::optional<ConfigFileStamp>& config_mtime;   // the file's time when this instance last read or wrote it
    SteadyInstant& config_polled_at;
    std::optional<SteadyInstant>& dirty_since;
    TabNameEdits& tab_name_edits;
};

// Starts the save clock at the first unsaved change; later changes leave it.
void mark_dirty(std::optional<SteadyInstant>& dirty_since, SteadyInstant now);

// A copy of `names` with the edits applied in key order.
TabNames merge_tab_names(const TabNames& names, const TabNameEdits& edits);

// What start-up takes from the folders and the file.
struct StartupConfig {
    Config config;
    std::optional<std::filesystem::path> config_path;
    std::optional<std::string> message;  // toast for a file that could not be loaded
    // The file is there but could not be read or parsed: the defaults stand
    // in for this run only and speak for no choice of the user's.
    bool unreadable = false;
};

// Reads config.toml from the configuration folder. A file this build cannot
// parse is copied to config.toml.<seconds>.bak (the file itself stays) and
// the defaults are used; any other read failure gives the defaults silently.
StartupConfig load_startup_config(const std::optional<platform::AppFolders>& folders,
                                  std::chrono::system_clock::time_point now);

// config.toml.<seconds since 1970>.bak beside the file.
std::filesystem::path backup_path_for(const std::filesystem::path& config_path,
                                      std::chrono::system_clock::time_point now);

// The file's modification time; absent without a path or when unreadable.
std::optional<ConfigFileStamp> file_mtime(const std::optional<std::filesystem::path>& path);

// Writes the configuration, with the tab names rebuilt from the file on disk
// plus this instance's edits. Refuses to replace a file it cannot read.
// Returns the toast text of a failure. Always stops the save clock.
std::optional<std::string> save_config(ConfigFileState s);

// Every 2 s: when the file's time changed, takes in its tab names (with this
// instance's pending edits on top). Nothing else of the file is used.
void watch_config_file(ConfigFileState s, SteadyInstant now);

// Records the open tabs' folders and the selected tab into the session;
// marks dirty only when something differs. Returns whether it did.
bool snapshot_session(Config& config, std::optional<SteadyInstant>& dirty_since,
                      const std::vector<std::string>& tab_folders, std::size_t active_tab, SteadyInstant now);

}  // namespace orvane
