// Unicode-aware text helpers for names, command lines and state words.
#pragma once
#include <string>
#include <string_view>

namespace orvane {

// Full Unicode lower-casing of UTF-8 text; invalid bytes become U+FFFD.
std::string to_lower_unicode(std::string_view utf8);

// The text without the Unicode white space at both ends.
std::string_view trim_unicode_space(std::string_view utf8);

}  // namespace orvane
