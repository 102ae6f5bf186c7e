// The application's folders below Windows' application-data folders.
#pragma once
#include "platform/folders.h"

namespace orvane::platform {

// config_dir = roaming\zantu\orvane\config, data_local_dir =
// local\zantu\orvane\data; absent unless both base folders are known.
std::optional<AppFolders> app_folders_below(const std::optional<std::filesystem::path>& roaming,
                                            const std::optional<std::filesystem::path>& local);

}  // namespace orvane::platform
