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

}  // namespace orvane::platform
