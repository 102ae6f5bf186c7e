// Numbers from a file or an import: clamped into the range the program works
// with, the default for anything not finite, and deep nesting refused before
// the parser sees it.
#include <gtest/gtest.h>

#include <cmath>

#include "config/config.h"
#include "config/toml_nesting.h"
#include "print.h"

namespace orvane {
namespace {

TEST(ConfigRanges, OutOfRangeIsClampedAndNonFiniteIsTheDefault) {
    const struct {
        const char* text;
        float Config::*field;
        float expected;
        const char* corrected;  // the keys named, empty when nothing changed
    } cases[] = {
        {"font_size = inf", &Config::font_size, 14.0f, "font_size"},
        {"font_size = -inf", &Config::font_size, 14.0f, "font_size"},
        {"font_size = nan", &Config::font_size, 14.0f, "font_size"},
        {"font_size = 1e39", &Config::font_size, 14.0f, "font_size"},  // beyond a float
        {"font_size = 3.4e38", &Config::font_size, 40.0f, "font_size"},
        {"font_size = 1e9", &Config::font_size, 40.0f, "font_size"},
        {"font_size = 0", &Config::font_size, 8.0f, "font_size"},
        {"font_size = -3", &Config::font_size, 8.0f, "font_size"},
        {"font_size = 40", &Config::font_size, 40.0f, ""},
        {"font_size = 8.0", &Config::font_size, 8.0f, ""},
        {"background_opacity = 2", &Config::background_opacity, 1.0f, "background_opacity"},
        {"background_opacity = nan", &Config::background_opacity, 0.8f, "background_opacity"},
        {"background_opacity = 0", &Config::background_opacity, 0.0f, ""},
        {"sidebar_width = 10", &Config::sidebar_width, 150.0f, "sidebar_width"},
        {"sidebar_width = 1e30", &Config::sidebar_width, 420.0f, "sidebar_width"},
        {"right_panel_width = -inf", &Config::right_panel_width, 280.0f, "right_panel_width"},
        {"right_panel_width = 9000", &Config::right_panel_width, 520.0f, "right_panel_width"},
        {"done_badge_after_secs = -1", &Config::done_badge_after_secs, 0.0f, "done_badge_after_secs"},
        {"done_badge_after_secs = inf", &Config::done_badge_after_secs, 3.0f, "done_badge_after_secs"},
        {"done_badge_after_secs = 1e6", &Config::done_badge_after_secs, 1e6f, ""},
        {"font_size = nan\nsidebar_width = 1\ntitle = 'x'", &Config::font_size, 14.0f, "font_size, sidebar_width"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = parse_config(c.text);
        ASSERT_TRUE(r) << r.error;
        Config config = *r.value;
        EXPECT_EQ(corrected_keys_text(correct_config_values(config)), c.corrected);
        EXPECT_EQ(config.*c.field, c.expected);
        // A corrected record is written with finite numbers and needs no
        // second correction.
        EXPECT_EQ(format_config(config).find("nan"), std::string::npos);
        EXPECT_EQ(format_config(config).find("inf"), std::string::npos);
        EXPECT_TRUE(correct_config_values(config).empty());
    }
}

// A file may ask for endless history or a title of megabytes: both are cut
// to their bound, and the load message names it.
TEST(ConfigRanges, ScrollbackAndTitleAreBounded) {
    const std::string long_title = std::string(255, 'a') + "\xc3\xa9" + std::string(1 << 20, 'b');
    const struct {
        std::string text;
        std::uint64_t scrollback;
        std::string title;
        const char* corrected;
    } cases[] = {
        {"scrollback = 9223372036854775807", kMaxScrollback, "Orvane", "scrollback (at most 100000)"},
        {"scrollback = 100001", kMaxScrollback, "Orvane", "scrollback (at most 100000)"},
        {"scrollback = 100000", 100000, "Orvane", ""},
        {"scrollback = 0", 0, "Orvane", ""},
        // Cut before the character that would cross the bound.
        {"title = '" + long_title + "'", 5000, std::string(255, 'a'), "title (at most 256 bytes)"},
        {"title = '" + std::string(256, 'c') + "'", 5000, std::string(256, 'c'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        auto r = parse_config(c.text);
        ASSERT_TRUE(r) << r.error;
        Config config = *r.value;
        EXPECT_EQ(corrected_keys_text(correct_config_values(config)), c.corrected);
        EXPECT_EQ(config.scrollback, c.scrollback);
        EXPECT_EQ(config.title, c.title);
        EXPECT_TRUE(correct_config_values(config).empty());
    }
}

std::string repeated(std::string_view part, std::size_t n, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += sep;
        out += part;
    }
    return out;
}

TEST(ConfigNesting, DeepDocumentsAreRefusedBeforeParsing) {
    const std::string refused = "nesting deeper than 128 levels";
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        // The crash: a dotted header 100,000 parts deep, and 50,000.
        {"[" + repeated("a", 100000, ".") + "]\n", false},
        {"[" + repeated("a", 50000, ".") + "]\n", false},
        {"[[" + repeated("a", 200, ".") + "]]\n", false},
        {repeated("a", 200, ".") + " = 1\n", false},
        {"x = " + repeated("[", 200, "") + repeated("]", 200, "") + "\n", false},
        {"x = " + repeated("{a = ", 200, "") + "1" + repeated("}", 200, "") + "\n", false},
        {"x = {" + repeated("a", 200, ".") + " = 1}\n", false},
        // Levels add up across a header, a dotted key and the arrays below it.
        {"[" + repeated("a", 60, ".") + "]\n" + repeated("b", 60, ".") + " = " + repeated("[", 20, "") +
             repeated("]", 20, "") + "\n",
         false},
        // At the limit, and what real files hold: dots in strings, numbers
        // and comments count nothing, and closed arrays give their levels back.
        {"[" + repeated("a", 128, ".") + "]\n", true},
        {"x = " + repeated("[", 120, "") + repeated("]", 120, "") + "\ny = " + repeated("[", 120, "") +
             repeated("]", 120, "") + "\n",
         true},
        {"title = '" + repeated("a", 500, ".") + "'\nfont_size = 14.5 # " + repeated("x", 500, ".") + "\n", true},
        {"font_path = \"\"\"\n" + repeated("[", 500, "") + "\"\"\"\nsession = [\n  {cwd = \"a.b\"},\n  ['c.d'],\n]\n"
             "[tab_names]\n\"\\\\home\\\\me.x\" = 'n'\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        auto r = parse_config(c.text);
        if (c.ok) {
            EXPECT_FALSE(toml_nesting_error(c.text));
            EXPECT_NE(r.error, refused);
        } else {
            EXPECT_FALSE(r);
            EXPECT_EQ(r.error, refused);
        }
    }
}

}  // namespace
}  // namespace orvane
