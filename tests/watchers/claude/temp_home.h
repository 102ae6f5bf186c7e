// Every test here runs with HOME and the XDG folders in a fresh temporary
// folder, never the user's own.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orvane::test {

class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        root = make_temp_dir("orvane-claude-test");
        ASSERT_FALSE(root.empty());
        home = root / "home";
        std::filesystem::create_directories(home);
        orvane::test::set_env("HOME", home);
        orvane::test::set_env("XDG_CONFIG_HOME", (root / "config"));
        orvane::test::set_env("XDG_DATA_HOME", (root / "data"));
        orvane::test::set_env("XDG_STATE_HOME", (root / "state"));
        orvane::test::set_env("XDG_CACHE_HOME", (root / "cache"));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root, home;
};

}  // namespace orvane::test
