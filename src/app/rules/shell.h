// The shell program for new tabs.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace orvane {

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// The `shell` setting when present (unchanged, even blank); else COMSPEC,
// then SHELL, each trimmed and taken when not empty; else the
// system's fallback shell.
std::string resolve_shell(const std::optional<std::string>& shell_setting, const EnvLookup& env);

}  // namespace orvane
