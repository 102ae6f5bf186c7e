// How deeply a TOML document nests tables and arrays, found by a scan of its
// text before it is parsed: the TOML library builds and tears down nested
// tables recursively, so a header such as [a.a.a.…] 50,000 parts deep would
// overflow the stack.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Far more than a configuration file needs (it nests two levels).
inline constexpr std::size_t kMaxTomlDepth = 128;

// "nesting deeper than 128 levels" when some table or array of the document
// lies deeper than kMaxTomlDepth: each part of a dotted key or header counts
// one level, each array or inline table one more. Absent otherwise; the text
// need not be valid TOML (the parser reports its own errors).
std::optional<std::string> toml_nesting_error(std::string_view text);

}  // namespace orvane
