// A Windows known folder's path.
#pragma once
#include <filesystem>
#include <optional>

#include <windows.h>

#include <shlobj.h>

namespace orvane::platform {

// SHGetKnownFolderPath with no flags and no user token; absent when it fails.
std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id);

}  // namespace orvane::platform
