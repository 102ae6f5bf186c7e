/*
 * Tests the Linux launch-at-sign-in entry: how desktop_exec_value quotes an executable path for
 * the Exec key, and how turning it on writes orvane.desktop into the autostart folder while
 * turning it off removes that file. The setters return false on success and true on failure, and
 * autostart_dir follows XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/launch_at_sign_in.h"
#include "platform/linux/autostart_entry.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace orvane::platform;

TEST(Autostart, ExecQuotingTable) {
    struct Case {
        std::string exe, exec;
    } cases[] = {
        {"/usr/bin/orvane", "\"/usr/bin/orvane\""},
        {"/opt/my apps/orvane", "\"/opt/my apps/orvane\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a$b`c", "\"/a\\\\$b\\\\`c\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/100%/x", "\"/100%%/x\""},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop_exec_value(c.exe), c.exec) << c.exe;
}

TEST(Autostart, OnOffAndIdempotent) {
    test::TempDir tmp;
    const auto dir = tmp / "config" / "autostart";
    const auto file = dir / "orvane.desktop";
    // The autostart folder does not exist yet, so turning on creates it; the second call replaces
    // the first path instead of adding to it.
    EXPECT_FALSE(set_launch_at_sign_in_in(dir, "/old/orvane", true));
    EXPECT_FALSE(set_launch_at_sign_in_in(dir, "/new path/orvane", true));  // overwrites
    const std::string text = orvane::test::file_text(file);
    EXPECT_NE(text.find("\nExec=\"/new path/orvane\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("/old/"), std::string::npos);
    // The entry is written through orvane.desktop.tmp beside it, and that file must be gone once
    // the write succeeds.
    EXPECT_FALSE(std::filesystem::exists(dir / "orvane.desktop.tmp"));
    EXPECT_FALSE(set_launch_at_sign_in_in(dir, "", false));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(set_launch_at_sign_in_in(dir, "", false));  // already gone: still fine
}

TEST(Autostart, FollowsXdgConfigHomeAndReportsErrors) {
    test::TempDir tmp;
    test::ScopedEnv config_home("XDG_CONFIG_HOME", tmp.str());
    EXPECT_EQ(autostart_dir(), tmp / "autostart");
    EXPECT_FALSE(set_launch_at_sign_in(true));
    EXPECT_TRUE(std::filesystem::exists(tmp / "autostart" / "orvane.desktop"));
    EXPECT_FALSE(set_launch_at_sign_in(false));
    EXPECT_FALSE(std::filesystem::exists(tmp / "autostart" / "orvane.desktop"));
    std::ofstream(tmp / "blocker") << "x";
    // A regular file stands where a folder is needed, so the write fails and true reports the
    // error.
    EXPECT_TRUE(set_launch_at_sign_in_in(tmp / "blocker" / "autostart", "/x", true));
}
