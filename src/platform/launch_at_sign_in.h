// Starting the program when the user signs in: the desktop's autostart
// entry here, the current user's Run value of the registry on Windows.
#pragma once
#include <optional>
#include <string>

namespace orvane::platform {

// Registers the running executable to start at sign-in, replacing an
// earlier registration, or removes the registration; removing one that is
// absent is no error. Returns an error text.
std::optional<std::string> set_launch_at_sign_in(bool enable);

// Whether the user turned the registration off in the desktop's own
// settings, which keep it in place but disabled; such a choice is never
// undone at start.
bool launch_at_sign_in_disabled_by_desktop();

}  // namespace orvane::platform
