// UTF-8 ⇄ UTF-16 for the wide Windows calls, converted at the seam.
#pragma once
#include <string>
#include <string_view>

namespace orvane::platform {

// Invalid UTF-8 becomes U+FFFD.
std::wstring wide_from_utf8(std::string_view utf8);

// A lone surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);

}  // namespace orvane::platform
