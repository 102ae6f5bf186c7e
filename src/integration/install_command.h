// The install command typed into a new tab: it downloads the vendor's
// installer script, checks its signature and runs it only when that passes.
#pragma once
#include <string>
#include <string_view>

namespace orvane {

// The form for this system's shells; ends with a carriage return.
//
// Windows: powershell without a profile, the execution policy relaxed for
// that one process, the script fetched from {base}/install.ps1 and run only
// when it carries a valid Authenticode signature from the publisher `signer`.
//
// Linux: sh fetches {base}/install.sh and its detached OpenPGP signature
// {base}/install.sh.sig into a fresh temporary folder, and runs the script
// only when gpg reports a valid signature by the key with fingerprint
// `signer`; otherwise it prints a message and runs nothing. The base address
// and fingerprint reach sh as arguments, never as script text.
std::string install_command(std::string_view base, std::string_view signer);

}  // namespace orvane
