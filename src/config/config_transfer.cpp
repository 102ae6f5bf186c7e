#include "config/config_transfer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "config/utf8.h"

namespace orvane {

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
    copy.session.clear();
    copy.active_tab = 0;
    return copy;
}

std::string export_config_file(const Config& config, const std::filesystem::path& path) {
    if (auto failure = write_config_file(export_copy(config), path)) return "Export failed: " + *failure;
    return "Exported " + std::to_string(config.tab_names.size()) + " tab name(s) to " + path.string();
}

Parsed<Config> read_import_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, std::error_code(errno, std::generic_category()).message()};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {std::nullopt, std::error_code(errno, std::generic_category()).message()};
    if (!utf8::valid(text)) return {std::nullopt, "stream did not contain valid UTF-8"};
    return parse_config(text);
}

std::vector<std::string> apply_import(Config& config, std::map<std::string, std::optional<std::string>>& edits,
                                      Config imported) {
    std::vector<std::string> changed = changed_tab_names(imported.tab_names, config.tab_names);
    std::map<std::string, std::string> names = config.tab_names;
    for (auto& [key, name] : imported.tab_names) names[key] = name;
    imported.tab_names = std::move(names);
    imported.session = std::move(config.session);
    imported.active_tab = config.active_tab;
    config = std::move(imported);
    for (const std::string& key : changed) edits[key] = config.tab_names.at(key);
    return changed;
}

}  // namespace orvane
