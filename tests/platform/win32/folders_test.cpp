// The application folders below the Windows known folders.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include "platform/path_text.h"
#include "platform/system.h"
#include "platform/win32/app_folders_below.h"

namespace orvane::platform {
namespace {

// app_folders_below appends zantu\orvane\config to the roaming base and zantu\orvane\data to the
// local one; when either base is absent there is no result.
TEST(AppFolders, BelowTheRoamingAndLocalApplicationDataFolders) {
    const auto both = app_folders_below(std::filesystem::path(L"C:\\Users\\Me\\AppData\\Roaming"),
                                        std::filesystem::path(L"C:\\Users\\Me\\AppData\\Local"));
    ASSERT_TRUE(both);
    EXPECT_EQ((both->config_dir / "config.toml").native(),
              L"C:\\Users\\Me\\AppData\\Roaming\\zantu\\orvane\\config\\config.toml");
    EXPECT_EQ((both->data_local_dir / "claude" / "4242-3").native(),
              L"C:\\Users\\Me\\AppData\\Local\\zantu\\orvane\\data\\claude\\4242-3");
    EXPECT_FALSE(app_folders_below(std::filesystem::path(L"C:\\Users\\Me\\AppData\\Roaming"), std::nullopt));
    EXPECT_FALSE(app_folders_below(std::nullopt, std::filesystem::path(L"C:\\Users\\Me\\AppData\\Local")));
}

// The known folders are the ones the system also names in the environment.
TEST(AppFolders, TheSystemsKnownFolders) {
    const auto appdata = get_env("APPDATA");
    const auto local = get_env("LOCALAPPDATA");
    // Without both variables there is nothing to compare against, so the test skips.
    if (!appdata || !local) GTEST_SKIP() << "APPDATA or LOCALAPPDATA is not set";
    const auto folders = resolve_app_folders();
    ASSERT_TRUE(folders);
    // path_from_utf8 turns the UTF-8 environment text into a path, so the comparison is path to
    // path.
    EXPECT_EQ(folders->config_dir, path_from_utf8(*appdata) / "zantu" / "orvane" / "config");
    EXPECT_EQ(folders->data_local_dir, path_from_utf8(*local) / "zantu" / "orvane" / "data");
    // home_dir is checked against USERPROFILE in the same way.
    EXPECT_EQ(home_dir(), path_from_utf8(*get_env("USERPROFILE")));
}

}  // namespace
}  // namespace orvane::platform
