// The update service: its base address, the build this program asks for,
// and how requests to it are made (curl with an argument vector; values never
// pass through a shell).
#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The update service's base address (a build setting, no trailing slash).
std::string update_service_base();
// Fingerprint of the key that must have signed the installer script (a build setting).
std::string installer_signer();

// The operating system and processor of this build, as the service names them.
inline constexpr const char* kReleaseOs = "linux";
inline constexpr const char* kReleaseArch = "x64";

// Every request gives up after this long.
inline constexpr std::chrono::seconds kRequestTimeout{20};

// A single-quoted PowerShell literal holding `text` unchanged: every single
// quote inside is doubled.
std::string powershell_single_quoted(std::string_view text);

// The arguments of a GET whose body is written to standard output; curl ends
// non-zero on a network error, a time-out or an error status.
std::vector<std::string> get_request_argv(const std::string& url);
// The arguments of a JSON POST whose answer is thrown away.
std::vector<std::string> post_json_argv(const std::string& url, const std::string& body);

}  // namespace orvane
