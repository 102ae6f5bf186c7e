// Facts about this process and the user it runs for.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane::platform {

// The user's profile folder; absent when it cannot be found.
std::optional<std::filesystem::path> home_dir();

// The root of the system drive ("C:\" on Windows, "/" here).
std::filesystem::path system_root();

std::uint32_t current_pid();

// The canonical form of an existing path; absent when it cannot be formed
// (the path does not exist, no access, ...).
std::optional<std::string> canonical_path(const std::string& path);

// An environment variable, absent when unset (UTF-8 text on Windows).
std::optional<std::string> get_env(const char* name);

// Sets the variable for this process and the children it starts, or removes
// it when `value` is absent; false when the system refuses.
bool set_env(const char* name, const std::optional<std::string>& value);

// The shell for new tabs when neither the setting nor the environment names
// one: "/bin/sh" here, "cmd.exe" on Windows.
std::string fallback_shell();

// This system as the update service names it: "linux" here, "windows" on
// Windows.
const char* release_os();

// The absolute path of the running executable as a file that exists now:
// when an upgrade has replaced the file since the program started, the file
// now at that path; absent when unknown or when nothing is there.
std::optional<std::filesystem::path> current_exe();

}  // namespace orvane::platform
