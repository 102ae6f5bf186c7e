// Wiring this program into Claude Code's user settings: one hook group per
// event whose command runs "<exe> hook <word>" inside the tab.
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace orvane {

struct HookBinding {
    std::string_view event;
    std::optional<std::string_view> matcher;
    std::string_view word;
};

// A permission prompt asks at once (PermissionRequest) and is announced
// later (Notification of the permission_prompt kind); in auto mode the CLI
// asks through a Notification of the agent_needs_input kind only. Other
// kinds, such as the reminder after a minute at the prompt, wait for
// nobody. A tool that ran after the user approved it means work goes on,
// whether it succeeded or failed, and so does compaction until the session
// starts again from its summary. The CLI reads a matcher of plain names
// joined by "|" as a list of names.
inline constexpr std::array<HookBinding, 10> hook_bindings{{
    {"SessionStart", std::nullopt, "idle"},
    {"UserPromptSubmit", std::nullopt, "working"},
    {"PreToolUse", "*", "working"},
    {"PermissionRequest", "*", "waiting"},
    {"PostToolUse", "*", "working"},
    {"PostToolUseFailure", "*", "working"},
    {"PreCompact", std::nullopt, "working"},
    {"Notification", "permission_prompt|agent_needs_input", "waiting"},
    {"Stop", std::nullopt, "idle"},
    {"SessionEnd", std::nullopt, "end"},
}};

// Deeper documents are refused when read.
inline constexpr int kMaxJsonDepth = 128;

// ~/.claude/settings.json, or nothing without a home folder.
std::optional<std::filesystem::path> claude_settings_path();

// A missing file or one holding only white space reads as an empty object.
std::variant<nlohmann::json, std::string> read_json_file(const std::filesystem::path& path);

// A hook entry whose command, lower-cased, contains "orvane" and " hook ",
// whichever word and executable path an older install wrote.
bool is_own_hook_entry(const nlohmann::json& entry);
// An object whose "hooks" array holds such an entry.
bool is_own_hook_group(const nlohmann::json& group);

bool claude_hooks_installed(const std::filesystem::path& settings_path);
bool claude_hooks_installed();  // at the default settings path

// Adds this program's groups (replacing older ones, keeping the user's) and
// writes the file through a temporary file; keeps one backup of the file as
// it was before the first installation. Returns the toast to show.
struct HookInstallResult {
    bool ok = false;
    std::string toast;
};
HookInstallResult install_claude_hooks(const std::optional<std::filesystem::path>& settings_path,
                                       const std::optional<std::filesystem::path>& exe);
HookInstallResult install_claude_hooks();  // default path, running executable

// The settings document after the installation, without touching any file.
nlohmann::json with_own_hooks(nlohmann::json root, const std::string& exe_form);

}  // namespace orvane
