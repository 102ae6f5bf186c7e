// Carrying the settings and the folder names to another machine: the export
// file (config.toml's format without the open tabs) and taking such a file in.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"

namespace orvane {

// The imported keys, in key order, whose name is missing from or different
// in the current names.
std::vector<std::string> changed_tab_names(const std::map<std::string, std::string>& imported,
                                           const std::map<std::string, std::string>& current);

// The record as exported: no saved tabs, the first tab selected.
Config export_copy(const Config& config);

// Writes the export file; the toast text, success or failure.
std::string export_config_file(const Config& config, const std::filesystem::path& path);

// Reads and parses an export file: the record, or the read or parse error's text.
Parsed<Config> read_import_file(const std::filesystem::path& path);

// Takes the imported record into `config`: every setting from the file, the
// file's names over the current ones (names the file lacks stay), the open
// tabs and the selection kept. Each changed name is recorded in `edits` so
// the next save keeps it against the file on disk. Returns the changed keys.
std::vector<std::string> apply_import(Config& config, std::map<std::string, std::optional<std::string>>& edits,
                                      Config imported);

}  // namespace orvane
