// The environment a new tab starts from: this program's own, overlaid with
// the system's and the user's environment as the registry holds them now, so
// a tab sees variables set since the program started (as Explorer does for
// a program it starts).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace orvane::platform {

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// The changes that overlay the system values and then the user's: the
// system's USERNAME is left out (it names the machine's account there), and
// the user's Path is appended to the system's after a ";". Names are
// compared without regard to case.
std::vector<EnvChange> registry_overlay(const NamedValues& system, const NamedValues& user);

// registry_overlay of the values under HKEY_LOCAL_MACHINE's
// "System\CurrentControlSet\Control\Session Manager\Environment" and
// HKEY_CURRENT_USER's "Environment", with %variables% expanded.
std::vector<EnvChange> base_environment();

}  // namespace orvane::platform
