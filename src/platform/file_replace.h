// Replacing a file's contents so that readers see either the old file or the
// new one whole, never a torn mix.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

// Writes `contents` to `temp` (created or truncated), flushes it to disk,
// then renames it over `target`. On failure returns the system error's text
// and removes `temp`; `target` is left as it was.
std::optional<std::string> replace_file_contents(const std::filesystem::path& target,
                                                 const std::filesystem::path& temp,
                                                 std::string_view contents);

}  // namespace orvane::platform
