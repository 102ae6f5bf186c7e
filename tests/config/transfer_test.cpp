// The export file and taking one in: names merged, tabs kept, and nothing
// changed when the file cannot be read or parsed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "config/config_transfer.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Unlike the store tests' writer, this one creates no folders, so each path's folder must already
// exist.
void write_text(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class Transfer : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::make_temp_dir("orvane-transfer");
        // A failed assertion in SetUp stops the test before it uses an empty folder.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }

    // This instance: three open tabs, the second selected, two names.
    static Config live() {
        Config c;
        c.shell = "/bin/zsh";
        c.palette = "Deep Ocean";
        c.tab_names = {{"/home/me/a", "Alpha"}, {"/home/me/b", "Beta"}};
        c.session = {{"/home/me/a"}, {"/home/me/b"}, {"/tmp"}};
        // Selects the second of the three open tabs; export and import must both leave this out.
        c.active_tab = 1;
        return c;
    }

    fs::path dir;
};

TEST_F(Transfer, ExportWritesSettingsAndNamesWithoutTheOpenTabs) {
    // The sub folder does not exist, so the export must create it.
    const fs::path path = dir / "sub" / "orvane-config.toml";
    EXPECT_EQ(export_config_file(live(), path), "Exported 2 tab name(s) to " + path.string());
    // The exported text has session = [] and active_tab = 0 although live() has three tabs open;
    // only the settings and the names go out.
    EXPECT_EQ(test::file_text(path),
              "config_version = 1\n"
              "font_size = 14.0\n"
              "shell = \"/bin/zsh\"\n"
              "scrollback = 5000\n"
              "background_opacity = 0.8\n"
              "live_wallpaper = true\n"
              "palette = \"Deep Ocean\"\n"
              "title = \"Orvane\"\n"
              "sidebar_width = 210.0\n"
              "right_panel_width = 280.0\n"
              "show_right_panel = true\n"
              "done_badge_after_secs = 3.0\n"
              "launch_at_login = true\n"
              "check_for_updates = true\n"
              "usage_stats = true\n"
              "session = []\n"
              "active_tab = 0\n"
              "\n"
              "[tab_names]\n"
              "\"/home/me/a\" = \"Alpha\"\n"
              "\"/home/me/b\" = \"Beta\"\n");
    // Nothing is left over under the .tmp name next to the exported file.
    EXPECT_FALSE(fs::exists(dir / "sub" / "orvane-config.toml.tmp"));
}

TEST_F(Transfer, ExportWithoutNamesReportsNone) {
    const fs::path path = dir / "empty.toml";
    EXPECT_EQ(export_config_file(Config{}, path), "Exported 0 tab name(s) to " + path.string());
    EXPECT_NE(test::file_text(path).find("[tab_names]"), std::string::npos);
}

TEST_F(Transfer, ExportFailureNamesTheError) {
    // A regular file stands where a folder is needed, so dir/file/out.toml cannot be written.
    write_text(dir / "file", "x");
    const std::string toast = export_config_file(live(), dir / "file" / "out.toml");
    EXPECT_EQ(toast.rfind("Export failed: ", 0), 0u) << toast;
    EXPECT_GT(toast.size(), std::string("Export failed: ").size());
}

TEST_F(Transfer, ExportedFileImportsBackToTheSameSettings) {
    const fs::path path = dir / "round.toml";
    export_config_file(live(), path);
    Parsed<Config> back = read_import_file(path);
    ASSERT_TRUE(back) << back.error;
    // What comes back equals export_copy of the live config, that is, the config as exported
    // rather than with its open tabs.
    EXPECT_EQ(*back.value, export_copy(live()));
}

TEST(ChangedTabNames, NewAndDifferentKeysInKeyOrder) {
    const std::map<std::string, std::string> current{{"/a", "A"}, {"/b", "B"}, {"/keep", "K"}};
    const std::map<std::string, std::string> imported{{"/z", "Z"}, {"/b", "B2"}, {"/a", "A"}};
    // /b differs and /z is new, while /a is equal and /keep is absent from the import, so neither
    // is listed; the result is in key order.
    EXPECT_EQ(changed_tab_names(imported, current), (std::vector<std::string>{"/b", "/z"}));
    EXPECT_TRUE(changed_tab_names(current, current).empty());
}

TEST_F(Transfer, ImportTakesSettingsMergesNamesAndKeepsTabs) {
    Config config = live();
    std::map<std::string, std::optional<std::string>> edits;
    Config file;
    file.palette = "Neon";
    file.font_size = 18.0f;
    file.font_path = "/fonts/x.ttf";  // shell absent: the configured one goes
    file.tab_names = {{"/home/me/a", "Alpha"}, {"/home/me/b", "Bravo"}, {"/srv", "Server"}};
    file.session = {{"/elsewhere"}};
    file.active_tab = 0;

    const std::vector<std::string> changed = apply_import(config, edits, file);

    // Alpha is unchanged, so only Bravo and Server are reported.
    EXPECT_EQ(changed, (std::vector<std::string>{"/home/me/b", "/srv"}));
    EXPECT_EQ(config.palette, "Neon");
    EXPECT_EQ(config.font_size, 18.0f);
    EXPECT_EQ(config.font_path, std::optional<std::string>("/fonts/x.ttf"));
    // The file has no shell, so the configured one is replaced by none.
    EXPECT_EQ(config.shell, std::nullopt);
    EXPECT_EQ(config.tab_names, (std::map<std::string, std::string>{
                                    {"/home/me/a", "Alpha"}, {"/home/me/b", "Bravo"}, {"/srv", "Server"}}));
    // The open tabs and the selected index stay those of this instance.
    EXPECT_EQ(config.session, live().session);
    EXPECT_EQ(config.active_tab, 1u);
    // Edits are recorded only for the changed names, so the next save merges just these into the
    // config file.
    EXPECT_EQ(edits, (std::map<std::string, std::optional<std::string>>{{"/home/me/b", "Bravo"}, {"/srv", "Server"}}));
}

TEST_F(Transfer, ImportKeepsNamesTheFileLacks) {
    Config config = live();
    std::map<std::string, std::optional<std::string>> edits;
    Config file;
    file.tab_names = {{"/home/me/a", "Alpha"}};
    // The file has no /home/me/b, but the existing Beta is kept, not deleted.
    EXPECT_TRUE(apply_import(config, edits, file).empty());
    EXPECT_EQ(config.tab_names, live().tab_names);
    EXPECT_EQ(config.palette, "Neon");  // the settings are still replaced
    EXPECT_TRUE(edits.empty());
}

TEST_F(Transfer, ImportOfABadFileReportsWhyAndLeavesNothingChanged) {
    struct Case {
        const char* name;
        std::string text;  // absent file when empty
        std::string error;
    };
    const Case cases[] = {
#ifdef _WIN32
        {"missing", "", "File not found."},
#else
        {"missing", "", "No such file or directory"},
#endif
        {"newer", "config_version = 2\n", "written by a newer orvane (config v2, this build reads up to v1)"},
        {"not utf-8", "title = \"\xff\"\n", ""},
        {"wrong type", "font_size = \"big\"\n", ""},
        {"toml error", "font_size = = 3\n", ""},
        {"a folder", "", "not a regular file"},
        {"a pipe", "", "not a regular file"},
        {"a device", "", "not a regular file"},
        {"huge", "", "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / (std::string(c.name) + ".toml");
        const std::string_view name = c.name;
        // Each name picks how the path is made: a folder, a pipe, a device link, an oversized
        // file, or plain text.
        if (name == "a folder") fs::create_directories(path);
#ifdef _WIN32
        else if (name == "a pipe" || name == "a device") continue;  // no such files on Windows
#else
        else if (name == "a pipe") ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (name == "a device") fs::create_symlink("/dev/zero", path);
#endif
        else if (name == "huge") {
            std::ofstream(path, std::ios::binary) << "title = 'x'\n";
            // One byte over 16 MiB; the reader rejects it by size alone.
            fs::resize_file(path, (16u << 20) + 1);
        } else if (!c.text.empty()) write_text(path, c.text);
        Parsed<Config> read = read_import_file(path);
        ASSERT_FALSE(read);
        EXPECT_FALSE(read.error.empty());
        // Cases with no expected text only need to report some error.
        if (!c.error.empty()) {
            EXPECT_EQ(read.error, c.error);
        }
    }
}

}  // namespace
}  // namespace orvane
