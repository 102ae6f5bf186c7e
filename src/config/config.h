// The persisted settings record, the names bound to folders and the tabs open
// at the last save, and how that record is read from and written to TOML.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane {

// One tab open at the last save: its working folder as the tab reported it.
struct SavedTab {
    std::string cwd;
    bool operator==(const SavedTab&) const = default;
};

// Field order is the order of the keys in the written file.
struct Config {
    std::int64_t config_version = 1;
    float font_size = 14.0f;
    std::optional<std::string> font_path;
    std::optional<std::string> shell;  // an empty text counts as present
    std::uint64_t scrollback = 5000;
    float background_opacity = 0.8f;
    bool live_wallpaper = true;
    std::string palette = "Neon";
    std::string title = "Orvane";
    float sidebar_width = 210.0f;
    float right_panel_width = 280.0f;
    bool show_right_panel = true;
    float done_badge_after_secs = 3.0f;
    bool launch_at_login = true;
    bool check_for_updates = true;
    bool usage_stats = true;
    std::map<std::string, std::string> tab_names;  // folder key -> name, byte order
    std::vector<SavedTab> session;
    std::uint64_t active_tab = 0;

    bool operator==(const Config&) const = default;
};

inline constexpr std::int64_t kConfigVersion = 1;
inline constexpr const char* kDefaultTitle = "Orvane";

// A value or the text of why it could not be had.
template <class T>
struct Parsed {
    std::optional<T> value;
    std::string error;  // meaningful only when value is absent
    explicit operator bool() const { return value.has_value(); }
};

// The document text of a record: root keys, "[tab_names]", one
// "[[session]]" section per saved tab.
std::string format_config(const Config& config);

// Writes the record to `path` through a temporary file of this process's own
// and a rename; creates missing parent folders. Returns the file-system
// error's text on failure, leaving the old file whole.
std::optional<std::string> write_config_file(const Config& config, const std::filesystem::path& path);

// The version check, then config_from_table. Errors: the TOML reader's
// message, "config_version must be an integer", "invalid config_version {}",
// "written by a newer orvane (config v{}, this build reads up to v{})".
Parsed<Config> parse_config(std::string_view text);

// The most lines a tab keeps above its screen, and the longest title (in
// bytes of UTF-8): a file may ask for any number or any length.
inline constexpr std::uint64_t kMaxScrollback = 100'000;
inline constexpr std::size_t kMaxTitleBytes = 256;

// Brings every number setting into the range the program works with: a
// value outside it is clamped to the nearer end, a value that is not finite
// becomes the default; a longer title is cut at a character's end. Returns
// the corrected keys in field order, "scrollback" and "title" with their
// bound ("scrollback (at most 100000)").
std::vector<std::string> correct_config_values(Config& config);

// The keys joined for a message: "font_size, sidebar_width".
std::string corrected_keys_text(const std::vector<std::string>& keys);

// The raw text of a configuration file: absent with `missing` set when there
// is no such file; absent with `error` for any other read failure,
// including content that is not valid UTF-8.
struct ConfigText {
    std::optional<std::string> text;
    bool missing = false;
    std::string error;
};
ConfigText read_config_text(const std::filesystem::path& path);

// The outcome of reading config.toml: no such file, a record, or an error text.
struct ConfigFileMissing {};
using LoadedConfig = std::variant<ConfigFileMissing, Config, std::string>;
LoadedConfig load_config_file(const std::filesystem::path& path);

}  // namespace orvane
