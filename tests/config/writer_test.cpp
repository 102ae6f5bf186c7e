// The written document, byte for byte, and what the reader makes of it.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <random>
#include <sstream>

#include "config/config.h"
#include "print.h"
#include "support/wine.h"
#include "support/temp_dir.h"
#include "config/toml_text.h"
#include "support/file_text.h"

namespace orvane {
namespace {

std::string golden(const char* name) { return test::file_text(std::string(ORVANE_CONFIG_GOLDEN_DIR) + "/" + name); }

Config every_key() {
    Config c;
    c.font_size = 13.5f;
    c.font_path = "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf";
    c.shell = "";
    c.scrollback = 100000;
    c.background_opacity = 0.65f;
    c.live_wallpaper = false;
    c.palette = "Deep Ocean";
    c.title = "Work";
    c.sidebar_width = 150.25f;
    c.right_panel_width = 520.0f;
    c.show_right_panel = false;
    c.done_badge_after_secs = 0.1f;
    c.launch_at_login = false;
    c.check_for_updates = false;
    c.usage_stats = false;
    c.tab_names = {{"c:\\users\\me\\work", "Work"}};
    c.session = {{"C:\\Users\\Me\\Work"}, {"/home/me/src"}};
    c.active_tab = 1;
    return c;
}

Config awkward() {
    Config c;
    c.tab_names = {
        {"", "empty key"},
        {"/tmp/a\"b", "quote \" inside"},
        {"/tmp/line\nbreak", "x\r\ny"},
        {std::string("/tmp/nul\0\x1b[31m\x7f", 15), "ctl\t\b\f"},
        {"c:\\users\\me\\\xc3\xa9", "\xe5\x90\x8d\xe5\x89\x8d"},
        {"plain_key", "bare"},
    };
    c.session = {{"/tmp/x\n[tab_names]\nevil = \"1\""}, {"C:\\Path With \\\"Quotes\\\"\\"}};
    return c;
}

TEST(ConfigWriter, MatchesGoldenFiles) {
    EXPECT_EQ(format_config(Config{}), golden("defaults.toml"));
    EXPECT_EQ(format_config(every_key()), golden("every_key.toml"));
    EXPECT_EQ(format_config(awkward()), golden("awkward.toml"));
}

TEST(ConfigWriter, GoldenFilesReadBackToTheSameRecord) {
    for (const Config& c : {Config{}, every_key(), awkward()}) {
        auto back = parse_config(format_config(c));
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(*back.value, c);
    }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Several writers on one file (two running instances, say) never leave a
// torn or empty file behind, and leave no temporary file.
TEST(ConfigWriter, ConcurrentWritersNeverTearTheFile) {
    if (test::under_wine())
        GTEST_SKIP() << "Wine replaces no file that another handle holds open: it has no POSIX-semantics rename";
    namespace fs = std::filesystem;
    const fs::path dir = test::make_temp_dir("orvane-writer");
    ASSERT_FALSE(dir.empty());
    const fs::path path = dir / "nested" / "config.toml";
    Config big = every_key();
    for (int i = 0; i < 500; ++i) big.tab_names["c:\\folder\\" + std::to_string(i)] = std::string(100, 'n');
    ASSERT_FALSE(write_config_file(big, path));
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    auto writer = [&](Config c) {
        for (int i = 0; i < 100; ++i)
            if (write_config_file(c, path)) ++failures;
    };
    std::thread reader([&] {
        while (!stop) {
            auto r = load_config_file(path);
            if (!std::holds_alternative<Config>(r)) ++failures;
        }
    });
    std::thread w1(writer, big), w2(writer, awkward());
    w1.join();
    w2.join();
    stop = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "nested"), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orvane
