// The update service: its base address and the build this program asks for.
// Requests to it are made by platform/web_request.h.
#pragma once
#include <string>

namespace orvane {

// The update service's base address (a build setting, no trailing slash).
std::string update_service_base();
// Who must have signed the installer script (build settings): on Linux the
// OpenPGP key's fingerprint and its public key (base64 of the key's binary
// form), on Windows the Authenticode certificate's SHA-1 thumbprint. The
// fingerprint or thumbprint is 40 hex digits, upper case; empty when the
// build names no signer.
struct InstallerSigner {
    std::string fingerprint;
    std::string public_key;  // empty on Windows
};
InstallerSigner installer_signer();

// 40 hex digits in upper case: a fingerprint or thumbprint as installer_signer gives it.
bool is_signer_fingerprint(const std::string& text);

// The processor of this build, as the service names it (the system is
// platform::release_os()).
inline constexpr const char* kReleaseArch = "x64";

}  // namespace orvane
