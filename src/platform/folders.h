// The application's per-user folders: where config.toml, install_id and the
// per-tab hook state files live. Computes paths only; creates nothing.
#pragma once
#include <filesystem>
#include <optional>

namespace orvane::platform {

struct AppFolders {
    std::filesystem::path config_dir;      // config.toml, install_id
    std::filesystem::path data_local_dir;  // claude/<tab id> hook state files
};

// Absent when either base folder cannot be formed.
std::optional<AppFolders> resolve_app_folders();

}  // namespace orvane::platform
