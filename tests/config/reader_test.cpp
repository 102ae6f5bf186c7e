// Reading a TOML document into a record: what is accepted, and the exact
// texts of what is refused.
#include <gtest/gtest.h>

#include "config/config.h"
#include "print.h"

namespace orvane {
namespace {

TEST(ConfigReader, AcceptedForms) {
    // Each text must parse to exactly the record shown: unknown keys, a differently cased Title
    // and other tables are ignored, a value equal to the default changes nothing, a session entry
    // may be a one-element array or a table with extra keys, and tab_names keys are kept as
    // written, not normalised.
    const struct {
        const char* text;
        Config expected;
    } cases[] = {
        {"", Config{}},
        {"title = 'Mine'", [] { Config c; c.title = "Mine"; return c; }()},
        {"font_size = 14", Config{}},
        {"font_size = 9\nsidebar_width = 3e2", [] { Config c; c.font_size = 9; c.sidebar_width = 300; return c; }()},
        {"shell = \"\"", [] { Config c; c.shell = ""; return c; }()},
        {"font_path = '''C:\\f.ttf'''", [] { Config c; c.font_path = "C:\\f.ttf"; return c; }()},
        {"Title = 'x'\nunknown = [1, 2]\n[other]\nk = 1", Config{}},
        {"config_version = 0", Config{}},
        {"session = [['C:\\a'], {cwd = 'b', extra = 1}]",
         [] { Config c; c.session = {{"C:\\a"}, {"b"}}; return c; }()},
        {"[tab_names]\n'C:/Work' = 'upper'\n\"c:\\\\w\" = 'w'",
         [] { Config c; c.tab_names = {{"C:/Work", "upper"}, {"c:\\w", "w"}}; return c; }()},
        {"active_tab = 3\nscrollback = 0", [] { Config c; c.active_tab = 3; c.scrollback = 0; return c; }()},
    };
    for (const auto& c : cases) {
        auto r = parse_config(c.text);
        // ASSERT ends the test on a refusal, since r.value would otherwise be dereferenced without
        // a record.
        ASSERT_TRUE(r) << c.text << ": " << r.error;
        // Records compare with Config's equality, and print.h makes a failure show both as file
        // text.
        EXPECT_EQ(*r.value, c.expected) << c.text;
    }
}

TEST(ConfigReader, RefusedWithExactText) {
    // Refusals give the type message, then a newline and the dotted path of the key; the
    // config_version rows show the version is checked before other keys, since a newer version
    // with a bad title still reports only the version.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"scrollback = -1", "invalid value: integer `-1`, expected u64\nin `scrollback`"},
        {"scrollback = 5000.5", "invalid type: floating point `5000.5`, expected u64\nin `scrollback`"},
        {"live_wallpaper = 'yes'", "invalid type: string \"yes\", expected a boolean\nin `live_wallpaper`"},
        {"font_size = '14'", "invalid type: string \"14\", expected f32\nin `font_size`"},
        {"title = 3", "invalid type: integer `3`, expected a string\nin `title`"},
        {"active_tab = true", "invalid type: boolean `true`, expected u64\nin `active_tab`"},
        {"palette = ['Neon']", "invalid type: sequence, expected a string\nin `palette`"},
        {"tab_names = 1", "invalid type: integer `1`, expected a map\nin `tab_names`"},
        {"[tab_names]\nk = 2", "invalid type: integer `2`, expected a string\nin `tab_names.k`"},
        {"session = {}", "invalid type: map, expected a sequence\nin `session`"},
        {"[[session]]\nfolder = 'x'", "missing field `cwd`"},
        {"[[session]]\ncwd = 1", "invalid type: integer `1`, expected a string\nin `session.cwd`"},
        {"session = ['x']", "invalid type: string \"x\", expected struct SavedTab\nin `session`"},
        {"session = [['a', 'b']]", "invalid length 2, expected struct SavedTab with 1 element\nin `session`"},
        {"session = [[]]", "invalid length 0, expected struct SavedTab with 1 element\nin `session`"},
        {"config_version = '1'", "config_version must be an integer"},
        {"config_version = -3", "invalid config_version -3"},
        {"config_version = 2", "written by a newer orvane (config v2, this build reads up to v1)"},
        {"config_version = 2\ntitle = 1", "written by a newer orvane (config v2, this build reads up to v1)"},
    };
    for (const auto& c : cases) {
        auto r = parse_config(c.text);
        // A refused text gives a false result, and its error must match byte for byte.
        EXPECT_FALSE(r) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(ConfigReader, SyntaxErrorsAndRepeatedKeysFail) {
    // A missing value, a repeated key, a repeated table header and a key with no name each fail;
    // only a nonempty error is required, not its wording.
    for (const char* text : {"title = ", "title = 'a'\ntitle = 'b'", "[tab_names]\n[tab_names]", "= 1"}) {
        auto r = parse_config(text);
        EXPECT_FALSE(r) << text;
        EXPECT_FALSE(r.error.empty()) << text;
    }
}

}  // namespace
}  // namespace orvane
