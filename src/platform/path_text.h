// Paths as the program's text. Every text that names a file (a setting, an
// answer of a dialog, git's output, a folder a shell reported) is UTF-8;
// every path turned into text for display or for a child process is UTF-8
// too. On Windows a path built from a narrow string would otherwise be read
// in the ANSI code page; here the bytes pass unchanged, names that are not
// UTF-8 included.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace orvane::platform {

// The path that the UTF-8 text names. On Windows invalid sequences become
// U+FFFD; here the bytes are the path.
std::filesystem::path path_from_utf8(std::string_view text);

// The path as UTF-8 text. On Windows a lone surrogate becomes U+FFFD; here
// the path's bytes are returned as they are.
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace orvane::platform
