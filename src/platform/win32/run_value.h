// The current user's Run value that starts a program at sign-in.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

inline constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* kRunValueName = L"Orvane";

// UTF-16 code units with the terminating zero counted among them.
std::vector<wchar_t> to_wide_nul(const std::string& text);

// Writes `exe` enclosed in double quotation marks as the REG_SZ value
// `name` of HKEY_CURRENT_USER\`key`, or deletes the value; a value already
// absent is no error. Any other status gives "registry error <status>".
std::optional<std::string> set_run_value(const wchar_t* key, const wchar_t* name, const std::string& exe,
                                         bool enable);

}  // namespace orvane::platform
