// Small text helpers every layer uses.
#pragma once
#include <string>
#include <string_view>

namespace orvane {

// Removes white space (the Unicode White_Space set) from both ends of UTF-8
// text. Invalid UTF-8 is left as it is.
std::string_view trim_white_space(std::string_view s);

}  // namespace orvane
