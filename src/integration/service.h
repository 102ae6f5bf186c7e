// The update service: its base address and the build this program asks for.
// Requests to it are made by platform/web_request.h.
#pragma once
#include <string>

namespace orvane {

// The update service's base address (a build setting, no trailing slash).
std::string update_service_base();
// Fingerprint of the key that must have signed the installer script (a build setting).
std::string installer_signer();

// The processor of this build, as the service names it (the system is
// platform::release_os()).
inline constexpr const char* kReleaseArch = "x64";

}  // namespace orvane
