// The install command typed into a new tab: it downloads the vendor's
// installer script, checks its signature and runs it only when that passes.
#pragma once
#include <string>
#include <string_view>

namespace orvane {

// The Windows form: powershell without a profile, the execution policy relaxed
// for that one process, the script fetched from {base}/install.ps1 and run only
// when it carries a valid Authenticode signature from `publisher`. Ends with a
// carriage return.
std::string powershell_install_command(std::string_view base, std::string_view publisher);

// A word for a POSIX-style shell holding `text` unchanged ('...' with each
// single quote written as '\'').
std::string posix_single_quoted(std::string_view text);

// The form typed here: sh fetches {base}/install.sh and its detached OpenPGP
// signature {base}/install.sh.sig into a fresh temporary folder, and runs the
// script only when gpg reports a valid signature by the key with fingerprint
// `signer`; otherwise it prints a message and runs nothing. The base address
// and fingerprint reach sh as arguments, never as script text. Ends with a
// carriage return.
std::string install_command(std::string_view base, std::string_view signer);

}  // namespace orvane
