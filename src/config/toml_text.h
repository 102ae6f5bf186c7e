// Writing TOML values by hand: one string escaper for every key and value,
// and the float form that reads back to the same 32-bit value.
#pragma once
#include <string>
#include <string_view>

namespace orvane {

// A TOML basic string. Quote, backslash and every control byte are escaped,
// so the result is always one line; a byte that is not part of valid UTF-8
// becomes U+FFFD, since TOML text must be UTF-8.
std::string toml_quoted(std::string_view s);

// A key as written: bare when it is made of A-Z a-z 0-9 _ - only, else quoted.
std::string toml_key(std::string_view key);

// The shortest decimal that reads back to the same float, with ".0" on
// whole numbers; inf and nan in TOML's spelling.
std::string toml_float(float f);

}  // namespace orvane
