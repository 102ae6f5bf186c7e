// The install command typed into a new tab: it downloads the vendor's
// installer script, checks its signature and runs it only when that passes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "integration/service.h"

namespace orvane {

// Most bytes of the installer script (and of its signature) downloaded.
inline constexpr std::size_t kInstallerScriptLimit = 16 * 1024 * 1024;

// The form for this system's shells; ends with a carriage return.
//
// Windows: powershell without a profile, the execution policy relaxed for
// that one process, the script fetched from {base}/install.ps1 and run only
// when it carries a valid Authenticode signature whose certificate has the
// signer's thumbprint. The script goes as -EncodedCommand, so the typed line
// holds only letters, digits and + / = -, which neither cmd nor PowerShell
// expands.
//
// Linux: sh fetches {base}/install.sh and its detached OpenPGP signature
// {base}/install.sh.sig into a fresh temporary folder and checks them with
// gpgv against a keyring holding only the signer's public key (never the
// user's keys); it runs the script only when gpgv succeeds, reports GOODSIG
// and a VALIDSIG whose key is the signer's fingerprint (each at the start of
// a status line), and reports no revoked or expired key or signature.
// Otherwise it prints a message and runs nothing. Base address, fingerprint
// and key reach sh as arguments, never as script text.
std::string install_command(std::string_view base, const InstallerSigner& signer);

// Why the install command cannot succeed here, known before it is typed:
// the build names no signer, or a program it needs is missing. Absent when
// nothing stands in its way.
std::optional<std::string> install_blocker(const InstallerSigner& signer);

}  // namespace orvane
