/*
 * Places the app's config folder below the roaming application-data folder and its data folder
 * below the local one, and gives nothing when either known folder cannot be found.
 */
#include "platform/folders.h"

#include "platform/win32/app_folders_below.h"

#include "platform/win32/known_folder.h"

namespace orvane::platform {

std::optional<AppFolders> app_folders_below(const std::optional<std::filesystem::path>& roaming,
                                            const std::optional<std::filesystem::path>& local) {
    if (!roaming || !local) return std::nullopt;
    return AppFolders{*roaming / L"zantu\\orvane\\config", *local / L"zantu\\orvane\\data"};
}

std::optional<AppFolders> resolve_app_folders() {
    auto local = known_folder(FOLDERID_LocalAppData);
    auto roaming = known_folder(FOLDERID_RoamingAppData);
    return app_folders_below(roaming, local);
}

}  // namespace orvane::platform
