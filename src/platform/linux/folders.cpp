#include "platform/folders.h"

#include "platform/system.h"

namespace orvane::platform {
namespace {

// An XDG base folder: the variable's value when it is an absolute path,
// else the home folder joined with the fallback.
std::optional<std::filesystem::path> xdg_base(const char* var, const char* fallback) {
    if (auto v = get_env(var); v && !v->empty() && (*v)[0] == '/') return std::filesystem::path(*v);
    auto home = home_dir();
    if (!home) return std::nullopt;
    return *home / fallback;
}

}  // namespace

std::optional<AppFolders> resolve_app_folders() {
    auto config = xdg_base("XDG_CONFIG_HOME", ".config");
    auto data = xdg_base("XDG_DATA_HOME", ".local/share");
    if (!config || !data) return std::nullopt;
    return AppFolders{*config / "orvane", *data / "orvane"};
}

}  // namespace orvane::platform
