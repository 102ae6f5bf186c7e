/*
 * Exports and imports the configuration. Export writes a copy with no open tabs. Import reads a
 * file with the same reader as config.toml, then merges its tab names over the current ones. The
 * current session is kept, and each name the import added or changed is recorded in the caller's
 * edits map, so a later save's merge with the file on disk keeps those names.
 */
#include "config/config_transfer.h"

#include "platform/path_text.h"

namespace orvane {

// Lists keys that are new or carry a different name. Imported {a:"x", b:"y"} against current
// {a:"x", c:"z"} gives ["b"]. Names found only in current are never listed.
std::vector<std::string> changed_tab_names(const std::map<std::string, std::string>& imported,
                                           const std::map<std::string, std::string>& current) {
    std::vector<std::string> changed;
    for (const auto& [key, name] : imported) {
        auto it = current.find(key);
        if (it == current.end() || it->second != name) changed.push_back(key);
    }
    return changed;
}

Config export_copy(const Config& config) {
    Config copy = config;
    // The exported file holds the settings and tab names, but no open tabs and no selected tab.
    copy.session.clear();
    copy.active_tab = 0;
    return copy;
}

std::string export_config_file(const Config& config, const std::filesystem::path& path) {
    if (auto failure = write_config_file(export_copy(config), path)) return "Export failed: " + *failure;
    return "Exported " + std::to_string(config.tab_names.size()) + " tab name(s) to " + platform::path_to_utf8(path);
}

Parsed<Config> read_import_file(const std::filesystem::path& path) {
    // The same reader as config.toml's: a read failure (a folder, an I/O
    // error) comes back as its text rather than as an exception.
    ConfigText read = read_config_text(path);
    // A missing file also returns here, with read_config_text's error text.
    if (!read.text) return {std::nullopt, std::move(read.error)};
    return parse_config(*read.text);
}

std::vector<std::string> apply_import(Config& config, std::map<std::string, std::optional<std::string>>& edits,
                                      Config imported) {
    std::vector<std::string> changed = changed_tab_names(imported.tab_names, config.tab_names);
    std::map<std::string, std::string> names = config.tab_names;
    // An imported name overrides the current name under the same key, and current names the import
    // lacks are kept, so import never removes a name.
    for (auto& [key, name] : imported.tab_names) names[key] = name;
    imported.tab_names = std::move(names);
    // Every other setting, config_version included, comes from the imported record.
    imported.session = std::move(config.session);
    imported.active_tab = config.active_tab;
    config = std::move(imported);
    // at() cannot throw here: every changed key came from the imported names and so is in the
    // merged map.
    for (const std::string& key : changed) edits[key] = config.tab_names.at(key);
    return changed;
}

}  // namespace orvane
