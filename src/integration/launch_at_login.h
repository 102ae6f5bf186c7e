// Launch at sign-in follows the launch_at_login setting: applied at every
// start, so the registration names the executable even after it moved, and
// whenever the user flips the setting.
#pragma once
#include <optional>
#include <string>

namespace orvane {

// Registers or unregisters the running executable as the setting says;
// on failure the toast that reports it.
std::optional<std::string> follow_launch_at_login(bool launch_at_login);

}  // namespace orvane
