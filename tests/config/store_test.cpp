// Loading, saving and reloading config.toml, with real files in a temporary
// folder and two instances sharing one file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "config/config_store.h"
#include "print.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace orvane {
namespace fs = std::filesystem;
namespace {

using namespace std::chrono_literals;

// Creates the parent folders first, because SetUp leaves the config folder missing; binary mode
// writes the text byte for byte, with no newline translation.
void write_file(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Returns bare file names, sorted, so the result can be compared with a literal list whatever
// order the directory yields; the tests use it to show that no extra backup or temporary file was
// left behind.
std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// A fixed wall-clock time for every load, so backup names are predictable: a backup made under it
// is named config.toml.1765700000.bak.
const auto kWallClock = std::chrono::system_clock::time_point(std::chrono::seconds(1765700000));

// One running program's share of the configuration.
struct Instance {
    // The in-memory config that rename edits and polls reload into.
    Config config;
    std::optional<fs::path> config_path;
    // Stamp of the file as last read or written; the tests check that a poll after this instance's
    // own save leaves it unchanged.
    std::optional<ConfigFileStamp> config_mtime;
    SteadyInstant polled_at{};
    // Set by mark_dirty at the first unsaved change; the tests expect save to clear it even when
    // the save is refused.
    std::optional<SteadyInstant> dirty_since;
    // Pending per-key renames, where nullopt means a removal; they are merged into the file's
    // names on save and are kept when a save is refused or fails.
    TabNameEdits edits;
    std::optional<std::string> load_message;

    // Mirrors program start: load, then take the file's stamp, so later polls compare against the
    // file exactly as it was read.
    explicit Instance(const platform::AppFolders& folders) {
        StartupConfig s = load_startup_config(folders, kWallClock);
        config = std::move(s.config);
        config_path = std::move(s.config_path);
        load_message = std::move(s.message);
        config_mtime = file_mtime(config_path);
    }
    // The tests read config_mtime, dirty_since and edits back after save and poll, so the state
    // built here must act on this instance's own fields.
    ConfigFileState state() { return {config, config_path, config_mtime, polled_at, dirty_since, edits}; }
    // What the rename commit does before it saves.
    void rename(const std::string& key, std::optional<std::string> name, SteadyInstant now = {}) {
        // A nullopt name deletes the key locally, and through edits it also deletes it from the
        // file at the next save.
        if (name) config.tab_names[key] = *name;
        else config.tab_names.erase(key);
        // The removal is recorded as an explicit nullopt entry rather than erased, so the merge
        // can delete the key from the file too.
        edits[key] = name;
        // mark_dirty keeps the earliest change time, as DirtyKeepsTheFirstChange shows.
        mark_dirty(dirty_since, now);
    }
    // nullopt means saved; otherwise the returned text is the message shown to the user.
    std::optional<std::string> save() { return save_config(state()); }
    void poll(SteadyInstant now) { watch_config_file(state(), now); }
};

class ConfigStore : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh folder, below which the folders do not exist yet.
        root = test::make_temp_dir("orvane-config-test") / "app";
        folders = {root / "config", root / "data"};
    }
    void TearDown() override { fs::remove_all(root.parent_path()); }
    fs::path file() const { return folders.config_dir / "config.toml"; }

    fs::path root;
    platform::AppFolders folders;
};

TEST_F(ConfigStore, NamesSetInTwoInstancesSurviveBothSaves) {
    Instance a(folders), b(folders);
    a.rename("c:\\x", "X");
    ASSERT_FALSE(a.save());
    b.rename("c:\\y", "Y");
    ASSERT_FALSE(b.save());
    const TabNames both = {{"c:\\x", "X"}, {"c:\\y", "Y"}};
    // B's save read A's file from disk and merged its own edit on top, so B now holds both names
    // without polling.
    EXPECT_EQ(b.config.tab_names, both);
    // A picks up B's name at its next poll, two seconds on.
    a.poll(SteadyInstant{} + 1s);
    // One second is too soon for a poll to look at the file again, so A still has only its own
    // name.
    EXPECT_EQ(a.config.tab_names.size(), 1u);
    a.poll(SteadyInstant{} + 2s);
    EXPECT_EQ(a.config.tab_names, both);
    // After the reload A saves both names; the disk check below shows that nothing was lost.
    ASSERT_FALSE(a.save());
    auto on_disk = load_config_file(file());
    ASSERT_TRUE(std::holds_alternative<Config>(on_disk));
    EXPECT_EQ(std::get<Config>(on_disk).tab_names, both);
}

TEST_F(ConfigStore, RemovalReachesTheOtherInstanceUnlessItHasItsOwnEdit) {
    Instance a(folders);
    a.rename("c:\\x", "X");
    a.rename("c:\\z", "Z");
    ASSERT_FALSE(a.save());
    // Both b and c load a file that already holds X and Z.
    Instance b(folders), c(folders);
    // c now has a pending edit of its own for the same key that a is about to remove.
    c.rename("c:\\x", "mine");
    a.rename("c:\\x", std::nullopt);
    ASSERT_FALSE(a.save());
    b.poll(SteadyInstant{} + 2s);
    c.poll(SteadyInstant{} + 2s);
    // Without an edit of its own for that key, b takes the removal from disk.
    EXPECT_EQ(b.config.tab_names, (TabNames{{"c:\\z", "Z"}}));
    // c's pending "mine" wins over the removal on disk, while Z still comes in from the file.
    EXPECT_EQ(c.config.tab_names, (TabNames{{"c:\\x", "mine"}, {"c:\\z", "Z"}}));
    ASSERT_FALSE(c.save());
    EXPECT_EQ(std::get<Config>(load_config_file(file())).tab_names, c.config.tab_names);
}

TEST_F(ConfigStore, OwnWriteIsNotReloadedAndRepeatedSavesWriteTheSameText) {
    Instance a(folders);
    a.config.title = "T";
    ASSERT_FALSE(a.save());
    // Two saves with no change between them must give byte-identical text.
    const std::string first = test::file_text(file());
    ASSERT_FALSE(a.save());
    EXPECT_EQ(test::file_text(file()), first);
    // A hand edit of a name in the file: our unsaved title stays, the name comes in.
    a.config.title = "unsaved";
    const auto before = a.config_mtime;
    a.poll(SteadyInstant{} + 2s);
    // A poll after this instance's own write keeps the stamp, so the file is not reloaded over the
    // unsaved title.
    EXPECT_EQ(a.config_mtime, before);
    // The formatted file ends with a [tab_names] table even when it is empty, so the appended key
    // lands in that table.
    write_file(file(), first + "'c:\\w' = 'hand'\n");
    // Four seconds, because the poll at two seconds reset the interval.
    a.poll(SteadyInstant{} + 4s);
    EXPECT_EQ(a.config.tab_names, (TabNames{{"c:\\w", "hand"}}));
    // The reload brings in the name but keeps the in-memory title that was never saved.
    EXPECT_EQ(a.config.title, "unsaved");
}

TEST_F(ConfigStore, UnreadableFileIsBackedUpOnceAndNeverOverwritten) {
    // An unterminated string makes the file a TOML parse error.
    const std::string broken = "title = 'unterminated\n";
    write_file(file(), broken);
    Instance a(folders);
    const fs::path backup = folders.config_dir / "config.toml.1765700000.bak";
    ASSERT_TRUE(a.load_message);
    // rfind with position 0 is a prefix check.
    EXPECT_EQ(a.load_message->rfind("Config not loaded (", 0), 0u) << *a.load_message;
    EXPECT_NE(a.load_message->find("). Backup: " + backup.string()), std::string::npos) << *a.load_message;
    EXPECT_EQ(a.config, Config{});
    EXPECT_EQ(test::file_text(backup), broken);

    // A timed edit, so the following checks can show that a refused save still clears dirty_since.
    a.rename("c:\\x", "X", SteadyInstant{} + 1s);
    auto toast = a.save();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->rfind("Config not saved: file on disk unreadable by this version (", 0), 0u) << *toast;
    EXPECT_FALSE(a.dirty_since);
    EXPECT_EQ(a.edits.size(), 1u);  // kept for when the file is readable again
    EXPECT_TRUE(a.save());          // the exit save refuses too
    EXPECT_EQ(test::file_text(file()), broken);
    // The backup is made once, at load; the refused saves add no second backup and no temporary
    // file.
    EXPECT_EQ(files_in(folders.config_dir), (std::vector<fs::path>{"config.toml", "config.toml.1765700000.bak"}));

    // Once the file is fixed by hand, the kept edit is merged into it.
    write_file(file(), "[tab_names]\n'c:\\y' = 'Y'\n");
    // The file now parses, so the kept edit for c:\x is merged with the c:\y found on disk.
    EXPECT_FALSE(a.save());
    EXPECT_EQ(std::get<Config>(load_config_file(file())).tab_names, (TabNames{{"c:\\x", "X"}, {"c:\\y", "Y"}}));
}

TEST_F(ConfigStore, NewerVersionIsRefusedWithItsMessageAndLeftUntouched) {
    const std::string newer = "config_version = 2\ntitle = 'future'\n";
    write_file(file(), newer);
    Instance a(folders);
    const fs::path backup = folders.config_dir / "config.toml.1765700000.bak";
    EXPECT_EQ(a.load_message, "Config not loaded (written by a newer orvane (config v2, this build reads up to v1))."
                              " Backup: " + backup.string());
    // The save refusal repeats the reason found at load.
    EXPECT_EQ(a.save(), "Config not saved: file on disk unreadable by this version (written by a newer orvane "
                        "(config v2, this build reads up to v1))");
    EXPECT_EQ(test::file_text(file()), newer);
}

TEST_F(ConfigStore, FailedBackupIsReported) {
    write_file(file(), "config_version = -3\n");
    // A non-empty folder sits at the backup's exact name, so the backup copy cannot be created.
    fs::create_directories(folders.config_dir / "config.toml.1765700000.bak" / "occupied");
    Instance a(folders);
    ASSERT_TRUE(a.load_message);
    EXPECT_EQ(a.load_message->rfind("Config not loaded (invalid config_version -3); backup failed: ", 0), 0u)
        << *a.load_message;
}

TEST_F(ConfigStore, StartUpFallbacks) {
    {  // no folders: defaults, no path, nothing written
        // With no folders there is nothing to read or write: defaults, no path, no message.
        StartupConfig s = load_startup_config(std::nullopt, kWallClock);
        EXPECT_EQ(s.config, Config{});
        EXPECT_FALSE(s.config_path);
        EXPECT_FALSE(s.message);
        std::optional<fs::path> none;
        std::optional<ConfigFileStamp> mtime;
        SteadyInstant polled{};
        // Starting dirty lets the test show that a save with no path still clears the flag and
        // reports nothing.
        std::optional<SteadyInstant> dirty = SteadyInstant{};
        TabNameEdits edits;
        EXPECT_FALSE(save_config({s.config, none, mtime, polled, dirty, edits}));
        EXPECT_FALSE(dirty);
        // Neither load nor save created any folder.
        EXPECT_FALSE(fs::exists(root));
    }
    {  // missing file: defaults, silently; the first save creates folder and file
        Instance a(folders);
        EXPECT_FALSE(a.load_message);
        // No file means no stamp, so the first save writes a new file.
        EXPECT_FALSE(a.config_mtime);
        ASSERT_FALSE(a.save());
        EXPECT_EQ(test::file_text(file()), format_config(Config{}));
        EXPECT_TRUE(a.config_mtime);
    }
    {  // not UTF-8: defaults, silently, no backup; saves refuse
        // An invalid UTF-8 byte: unlike a parse error, this yields defaults with no message and no
        // backup.
        write_file(file(), "title = \"\xff\"\n");
        Instance a(folders);
        EXPECT_FALSE(a.load_message);
        EXPECT_EQ(a.save(), "Config not saved: file on disk unreadable by this version (stream did not contain "
                            "valid UTF-8)");
        EXPECT_EQ(files_in(folders.config_dir), std::vector<fs::path>{"config.toml"});
    }
#ifndef _WIN32  // Windows has no named pipes or devices among its files
    // Each pass puts a non-regular file at config.toml: a named pipe with no writer, or a link to
    // an endless device; this test would hang if the loader tried to read either one.
    for (const char* link : {"", "/dev/zero"}) {  // a pipe, or a link to an endless device
        SCOPED_TRACE(link);
        fs::remove(file());
        if (*link) fs::create_symlink(link, file());
        else ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
        Instance a(folders);
        EXPECT_EQ(a.config, Config{});
        EXPECT_FALSE(a.load_message);
        // Saving refuses as well, and the special file is left in place with no backup next to it.
        EXPECT_EQ(a.save(), "Config not saved: file on disk unreadable by this version (not a regular file)");
        EXPECT_EQ(files_in(folders.config_dir), std::vector<fs::path>{"config.toml"});
    }
#endif
}

TEST_F(ConfigStore, StartUpCorrectsNumbersAndRefusesDeepNesting) {
    // Two out-of-range values and one valid title in the same file.
    write_file(file(), "font_size = inf\nbackground_opacity = -2\ntitle = 'Mine'\n");
    {
        Instance a(folders);
        // The corrected keys are named in the message; the title is kept.
        EXPECT_EQ(a.load_message, "Config values out of range corrected: font_size, background_opacity");
        // An infinite size is reset to the default of 14, and a negative opacity is clamped to 0.
        EXPECT_EQ(a.config.font_size, 14.0f);
        EXPECT_EQ(a.config.background_opacity, 0.0f);
        EXPECT_EQ(a.config.title, "Mine");
        ASSERT_FALSE(a.save());
        EXPECT_NE(test::file_text(file()).find("font_size = 14.0\n"), std::string::npos);
    }
    // A header deep enough to overflow the parser's stack is an unparsable
    // file: backed up, the defaults used, the file kept.
    std::string header = "[a";
    // About 100,000 dotted levels, far past the 128-level limit that the message reports.
    for (int i = 0; i < 100000; ++i) header += ".a";
    header += "]\n";
    write_file(file(), header);
    Instance b(folders);
    EXPECT_EQ(b.config, Config{});
    EXPECT_EQ(b.load_message, "Config not loaded (nesting deeper than 128 levels). Backup: " +
                                  backup_path_for(file(), kWallClock).string());
    EXPECT_EQ(test::file_text(file()), header);
}

TEST_F(ConfigStore, SavingKeepsTheFilesModeAndItsLink) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX file modes; links need a privilege on Windows";
#else
    // A private file stays private.
    Instance a(folders);
    ASSERT_FALSE(a.save());
    // The file is made owner-only (0600) before the next save.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    a.rename("/x", "X");
    ASSERT_FALSE(a.save());
    // After the save the file still has only owner read and write.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A config.toml linked from a dotfiles folder (by a relative link) stays
    // a link, and the file it names is the one updated.
    const fs::path dotfiles = root / "dotfiles" / "orvane.toml";
    fs::create_directories(dotfiles.parent_path());
    fs::rename(file(), dotfiles);
    // A relative target resolved from the config folder: ../dotfiles/orvane.toml points at
    // root/dotfiles/orvane.toml.
    fs::create_symlink(fs::path("..") / "dotfiles" / "orvane.toml", file());
    Instance b(folders);
    EXPECT_EQ(b.config.tab_names, (TabNames{{"/x", "X"}}));
    b.rename("/y", "Y");
    ASSERT_FALSE(b.save());
    // The save updated the target and left config.toml as a link rather than replacing it with a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_NE(test::file_text(dotfiles).find("\"/y\" = \"Y\""), std::string::npos);
    EXPECT_EQ(fs::status(dotfiles).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Neither folder has a leftover temporary file.
    EXPECT_EQ(files_in(folders.config_dir), std::vector<fs::path>{"config.toml"});
    EXPECT_EQ(files_in(dotfiles.parent_path()), std::vector<fs::path>{"orvane.toml"});
#endif
}

TEST_F(ConfigStore, OldLowerCaseTitleOnly) {
    for (const auto& [stored, started] : std::vector<std::pair<std::string, std::string>>{
             {"orvane", "Orvane"}, {"orvane ", "orvane "}, {"ORVANE", "ORVANE"}, {"Mine", "Mine"}}) {
        write_file(file(), "title = '" + stored + "'\nconfig_version = 0\n");
        Instance a(folders);
        EXPECT_EQ(a.config.title, started);
        // A version-0 file loads as version 1 without being marked dirty, so the upgrade alone
        // triggers no save.
        EXPECT_EQ(a.config.config_version, 1);
        EXPECT_FALSE(a.dirty_since);
    }
}

TEST_F(ConfigStore, WriteFailureKeepsTheEditsAndTheOldFile) {
    Instance a(folders);
    ASSERT_FALSE(a.save());
    const std::string old = test::file_text(file());
    a.rename("c:\\x", "X");
#ifdef _WIN32
    GTEST_SKIP() << "no file-size limit to make the write fail on Windows";
#else
    // A file-size limit makes the write fail whatever rights the test runs with.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the test
    // process.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // A 16-byte limit is smaller than any formatted config, so the save's write must fail.
    tiny.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    auto toast = a.save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    // The toast carries the system's text for the EFBIG error.
    EXPECT_EQ(toast, "Config not saved: File too large");
    EXPECT_EQ(a.edits.size(), 1u);
    EXPECT_FALSE(a.dirty_since);
    // The old file survives intact, and the partial write leaves no file in the folder.
    EXPECT_EQ(test::file_text(file()), old);
    EXPECT_EQ(files_in(folders.config_dir), std::vector<fs::path>{"config.toml"});
#endif
}

TEST_F(ConfigStore, DeletedFileIsWrittenFreshWithOnlyTheNewEdits) {
    Instance a(folders);
    a.rename("c:\\x", "X");
    ASSERT_FALSE(a.save());
    // The file is deleted outside the program after the first save.
    fs::remove(file());
    a.rename("c:\\y", "Y");
    ASSERT_FALSE(a.save());
    // With the file gone, the save starts from no names plus the pending edits, so X, which was
    // already saved, is dropped locally as well.
    EXPECT_EQ(a.config.tab_names, (TabNames{{"c:\\y", "Y"}}));
}

TEST(ConfigSaveClock, DirtyKeepsTheFirstChange) {
    const SteadyInstant t0 = SteadyInstant{} + 10s;
    std::optional<SteadyInstant> dirty;
    mark_dirty(dirty, t0);
    mark_dirty(dirty, t0 + 300ms);
    EXPECT_EQ(dirty, t0);
}

TEST(ConfigSaveClock, SnapshotMarksDirtyOnlyOnChange) {
    Config c;
    std::optional<SteadyInstant> dirty;
    const SteadyInstant t = SteadyInstant{} + 1s;
    // An empty session and index 0 match a default Config, so nothing changes and nothing is
    // marked dirty.
    EXPECT_FALSE(snapshot_session(c, dirty, {}, 0, t));
    EXPECT_FALSE(dirty);
    EXPECT_TRUE(snapshot_session(c, dirty, {"/a", "/b"}, 1, t));
    EXPECT_EQ(c.session, (std::vector<SavedTab>{{"/a"}, {"/b"}}));
    EXPECT_EQ(c.active_tab, 1u);
    EXPECT_EQ(dirty, t);
    dirty.reset();
    // Repeating the same tabs and index is no change.
    EXPECT_FALSE(snapshot_session(c, dirty, {"/a", "/b"}, 1, t));
    EXPECT_TRUE(snapshot_session(c, dirty, {"/a", "/b"}, 0, t));
    // Tab order alone counts as a change.
    EXPECT_TRUE(snapshot_session(c, dirty, {"/b", "/a"}, 0, t));
    EXPECT_TRUE(snapshot_session(c, dirty, {}, 0, t));
    EXPECT_TRUE(c.session.empty());
}

TEST(ConfigMerge, EditsApplyInKeyOrder) {
    const TabNames names = {{"a", "1"}, {"b", "2"}};
    // Keys are applied in order: a removed, b replaced by "two", c added, and zz, which is absent,
    // is a no-op; the result is {b: two, c: 3}.
    EXPECT_EQ(merge_tab_names(names, {{"a", std::nullopt}, {"c", "3"}, {"b", "two"}, {"zz", std::nullopt}}),
              (TabNames{{"b", "two"}, {"c", "3"}}));
    EXPECT_EQ(merge_tab_names(names, {}), names);
}

}  // namespace
}  // namespace orvane
