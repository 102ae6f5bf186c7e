// MSYS paths (Git Bash's): a drive is a top folder named by its letter,
// /c/Users/me for C:\Users\me. Git Bash reports its folder so in OSC 7.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvane::term {

// The Windows path an MSYS drive path names ("/c" or "/c/..." with any
// drive letter), with backslashes; nothing for any other path.
std::optional<std::string> windows_path_from_msys(std::string_view path);

// An OSC 7 path as a folder of this system: on Windows an MSYS drive path
// becomes the Windows path; elsewhere the path stays as it is.
std::string system_folder_from_osc7(std::string path);

}  // namespace orvane::term
