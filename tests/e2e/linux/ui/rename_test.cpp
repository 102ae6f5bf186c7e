// The rename field on a private X display: keys that arrive faster than
// frames, as xdotool sends them with no delay, all reach the field.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_text.h"
#include "support/linux/bash_tab.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

class RenameE2E : public e2e::BashTabTest {
protected:
    test::TempDir root{"orvane-e2e-rename"};
    void SetUp() override {
        std::filesystem::create_directories(root.path() / "project");
        start({(root.path() / "project").string()});
    }
};

}  // namespace

TEST_F(RenameE2E, QuickBackSpacesAllReachTheRenameField) {
    if (!started()) return;
    ASSERT_TRUE(app->wait_until_quiet(1s, 30s));
    ASSERT_TRUE(app->key("F2"));
    ASSERT_TRUE(app->wait_until_quiet(500ms, 10s));
    // "project", the cursor at its end, four BackSpaces and a letter in one burst.
    ASSERT_TRUE(app->key_burst({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "x", "Return"}));
    const auto config = app->config_home() / "orvane" / "config.toml";
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text = test::file_text(config);
        if (text.find("\"prox\"") != std::string::npos) break;
        e2e::AppRun::sleep_for(100ms);
    }
    EXPECT_NE(text.find("\"prox\""), std::string::npos) << text;
}
