// PowerShell literals, for the scripts the Windows build hands to
// PowerShell; plain text handling, so it is built and tested everywhere.
#pragma once
#include <string>
#include <string_view>

namespace orvane::platform {

// A single-quoted PowerShell literal holding `text` unchanged: every single
// quote inside is doubled, the typographic ones (U+2018 to U+201B) too,
// since PowerShell ends a single-quoted string at any of them.
std::string powershell_single_quoted(std::string_view text);

// What every web request's script starts with: no progress display, UTF-8
// on standard output and TLS 1.2 offered (Windows PowerShell 5.1 writes the
// console's code page and may offer only older protocols otherwise).
std::string powershell_request_prelude();

// The argument of -EncodedCommand for a script (UTF-8): base64 of its
// UTF-16LE form; invalid UTF-8 becomes U+FFFD.
std::string powershell_encoded_command(std::string_view script);

}  // namespace orvane::platform
