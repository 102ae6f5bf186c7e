// The full Unicode lower case of text, from the system's own tables (ICU on
// Linux, the kernel's NLS tables on Windows); used by to_lower_unicode for
// text that is not plain ASCII.
#pragma once
#include <string>
#include <string_view>

namespace orvane::text {

// Lower case of UTF-8 text in no particular language; invalid sequences
// become U+FFFD.
std::string system_lower_case(std::string_view utf8);

}  // namespace orvane::text
