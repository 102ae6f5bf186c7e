// Any record written and read back is the same record, whatever bytes its
// texts hold, and the file never gains a key.
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <random>

#include "config/config.h"
#include "print.h"
#include "config/toml_text.h"

namespace orvane {
namespace {

std::string random_text(std::mt19937& rng) {
    // Weighted toward the bytes that break naive writers.
    static const std::string_view pieces[] = {"\"", "\\", "\n", "\r", "\t", "'", "''' ", "\"\"\"", "=", "[",
                                              "]", "#", "\x01", "\x7f", std::string_view("\0", 1), "\x1b[0m",
                                              "C:", "/", " ", "a", "Z", "\xc3\xa9", "\xe2\x80\xa8",
                                              "\xf0\x9f\x98\x80", "key = 1", "[[session]]"};
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(rng)];
    return s;
}

float random_float(std::mt19937& rng) {
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: return std::uniform_real_distribution<float>(0, 1)(rng);
        case 1: return float(std::uniform_int_distribution<int>(-100000, 100000)(rng));
        case 2: return std::uniform_real_distribution<float>(-1e30f, 1e30f)(rng);
        default: {
            std::uint32_t bits = rng();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return std::isnan(f) ? 0.5f : f;  // NaN never equals itself; checked apart
        }
    }
}

Config random_config(std::mt19937& rng) {
    auto coin = [&] { return rng() % 2 == 0; };
    Config c;
    c.font_size = random_float(rng);
    if (coin()) c.font_path = random_text(rng);
    if (coin()) c.shell = random_text(rng);
    c.scrollback = (std::uint64_t(rng()) << 31) ^ rng();
    c.background_opacity = random_float(rng);
    c.live_wallpaper = coin();
    c.palette = random_text(rng);
    c.title = random_text(rng);
    c.sidebar_width = random_float(rng);
    c.right_panel_width = random_float(rng);
    c.show_right_panel = coin();
    c.done_badge_after_secs = random_float(rng);
    c.launch_at_login = coin();
    c.check_for_updates = coin();
    c.usage_stats = coin();
    for (int i = rng() % 4; i > 0; --i) c.tab_names[random_text(rng)] = random_text(rng);
    for (int i = rng() % 4; i > 0; --i) c.session.push_back(SavedTab{random_text(rng)});
    c.active_tab = rng() % 1000;
    return c;
}

TEST(ConfigRoundTrip, RandomRecords) {
    std::mt19937 rng(20261215);
    for (int i = 0; i < 2000; ++i) {
        const Config c = random_config(rng);
        const std::string text = format_config(c);
        auto back = parse_config(text);
        ASSERT_TRUE(back) << back.error << "\n" << text;
        ASSERT_EQ(*back.value, c) << text;
        // The root keys are exactly the record's: no text smuggled one in.
        const toml::table t = toml::parse(text);
        std::size_t expected = 17 + (c.font_path ? 1 : 0) + (c.shell ? 1 : 0);
        ASSERT_EQ(t.size(), expected) << text;
        ASSERT_EQ(t["tab_names"].as_table()->size(), c.tab_names.size()) << text;
    }
}

TEST(ConfigRoundTrip, FloatsAndInvalidUtf8) {
    for (float f : {14.0f, 0.8f, 210.0f, 0.1f, 1e-10f, 3.4028235e38f, -0.0f, 16777216.0f})
        EXPECT_EQ(std::stof(toml_float(f)), f) << toml_float(f);
    EXPECT_EQ(toml_float(0.8f), "0.8");
    EXPECT_EQ(toml_float(210.0f), "210.0");
    EXPECT_EQ(toml_float(std::numeric_limits<float>::infinity()), "inf");
    Config c;
    c.font_size = std::numeric_limits<float>::quiet_NaN();
    c.title = "bad \xff byte";
    auto back = parse_config(format_config(c));
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(std::isnan(back.value->font_size));
    // TOML text is UTF-8: a stray byte cannot be stored and becomes U+FFFD
    // rather than making the whole file unreadable.
    EXPECT_EQ(back.value->title, "bad \xef\xbf\xbd byte");
}

// A saved tab in a folder whose name is not UTF-8 comes back byte for byte;
// the readable `cwd` beside it shows U+FFFD, and folders that are UTF-8 are
// written exactly as before, with no second key.
TEST(ConfigRoundTrip, FoldersThatAreNotUtf8KeepTheirBytes) {
    const struct {
        std::string cwd;
        const char* written;  // the section's lines
    } cases[] = {
        {"/tmp/caf\xe9", "cwd = \"/tmp/caf\xef\xbf\xbd\"\ncwd_bytes = \"/tmp/caf\\\\xE9\"\n"},
        {"/tmp/a\\b\xff\xfe", "cwd = \"/tmp/a\\\\b\xef\xbf\xbd\xef\xbf\xbd\"\ncwd_bytes = \"/tmp/a\\\\\\\\b\\\\xFF\\\\xFE\"\n"},
        {"/tmp/\xc3\xa9t\xc3", "cwd = \"/tmp/\xc3\xa9t\xef\xbf\xbd\"\ncwd_bytes = \"/tmp/\xc3\xa9t\\\\xC3\"\n"},
        {"/tmp/\xc3\xa9t\xc3\xa9", "cwd = \"/tmp/\xc3\xa9t\xc3\xa9\"\n"},
        {"C:\\Work\\x41", "cwd = \"C:\\\\Work\\\\x41\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cwd);
        Config config;
        config.session = {SavedTab{c.cwd}, SavedTab{"/home/me"}};
        const std::string text = format_config(config);
        EXPECT_NE(text.find("\n[[session]]\n" + std::string(c.written) + "\n[[session]]\ncwd = \"/home/me\"\n"),
                  std::string::npos)
            << text;
        auto back = parse_config(text);
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(back.value->session, config.session);
    }
    // A hand edit of the readable form wins over bytes that no longer match;
    // a broken escape is ignored.
    for (const char* text : {"[[session]]\ncwd = '/tmp/other'\ncwd_bytes = '/tmp/caf\\xE9'\n",
                             "[[session]]\ncwd = '/tmp/other'\ncwd_bytes = '/tmp/other\\q'\n"}) {
        auto back = parse_config(text);
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(back.value->session, (std::vector<SavedTab>{{"/tmp/other"}}));
    }
}

}  // namespace
}  // namespace orvane
