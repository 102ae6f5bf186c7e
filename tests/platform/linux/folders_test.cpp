/*
 * Checks resolve_app_folders on Linux. XDG_CONFIG_HOME and XDG_DATA_HOME are used, with orvane
 * appended, only when they hold absolute paths. Values that are unset, empty or relative fall back
 * to .config and .local/share under HOME, and each variable is judged on its own. Resolving only
 * computes paths and creates nothing.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scoped_env.h"

using namespace orvane::platform;

using EnvVar = orvane::test::ScopedEnv;

TEST(AppFolders, XdgFoldersWhenAbsoluteElseUnderHome) {
    struct Case {
        std::optional<std::string> config_home, data_home;
        std::string config_dir, data_local_dir;
    };
    const Case cases[] = {
        {"/x/cfg", "/x/data", "/x/cfg/orvane", "/x/data/orvane"},
        {std::nullopt, std::nullopt, "/home/me/.config/orvane", "/home/me/.local/share/orvane"},
        {"", "", "/home/me/.config/orvane", "/home/me/.local/share/orvane"},
        {"relative/cfg", "/x/data", "/home/me/.config/orvane", "/x/data/orvane"},
        {"/x/cfg", "./data", "/x/cfg/orvane", "/home/me/.local/share/orvane"},
    };
    // HOME stays the same for every case, while each case sets the two XDG variables itself;
    // nullopt and the empty string are separate cases, and both lead to the HOME fallback.
    EnvVar home("HOME", "/home/me");
    for (const auto& c : cases) {
        EnvVar cfg("XDG_CONFIG_HOME", c.config_home);
        EnvVar data("XDG_DATA_HOME", c.data_home);
        auto f = resolve_app_folders();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->config_dir, c.config_dir);
        EXPECT_EQ(f->data_local_dir, c.data_local_dir);
        // Joining onto data_local_dir gives plain slash-separated text, e.g. /x/data/orvane with
        // claude and 4242-3 gives /x/data/orvane/claude/4242-3.
        EXPECT_EQ(f->data_local_dir / "claude" / "4242-3", c.data_local_dir + "/claude/4242-3");
    }
}

TEST(AppFolders, NothingIsCreated) {
    // A HOME that does not exist shows that resolving needs no real folder and makes none.
    EnvVar home("HOME", "/nonexistent-orvane-home");
    EnvVar cfg("XDG_CONFIG_HOME", std::nullopt);
    EnvVar data("XDG_DATA_HOME", std::nullopt);
    auto f = resolve_app_folders();
    ASSERT_TRUE(f);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-orvane-home"));
}
