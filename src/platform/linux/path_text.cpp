#include "platform/path_text.h"

namespace orvane::platform {

// File names here are byte strings, and the program's text holds them as
// they are.
std::filesystem::path path_from_utf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string path_to_utf8(const std::filesystem::path& path) { return path.native(); }

}  // namespace orvane::platform
