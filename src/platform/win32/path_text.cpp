/*
 * Converts between UTF-8 text and native paths, which hold UTF-16 on Windows, through the
 * wide-text helpers.
 */
#include "platform/path_text.h"

#include "platform/win32/wide_text.h"

namespace orvane::platform {

std::filesystem::path path_from_utf8(std::string_view text) { return std::filesystem::path(wide_from_utf8(text)); }

std::string path_to_utf8(const std::filesystem::path& path) { return utf8_from_wide(path.native()); }

}  // namespace orvane::platform
