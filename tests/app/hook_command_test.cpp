// The window-less modes through the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "support/temp_dir.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

// Returns nullopt when the file cannot be opened, so a missing state file compares equal to an
// expected absent one.
std::optional<std::string> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the built executable with HOME and both XDG folders inside the temp dir, so every file it
// writes lands there; a nullopt tab_id is what the steps below call no tab id at all.
platform::ProcessResult run_orvane(std::vector<std::string> args, const test::TempDir& home,
                                   std::optional<std::string> tab_id) {
    args.insert(args.begin(), ORVANE_BINARY);
    platform::ProcessOptions o;
    o.env = {{"HOME", home.str()},
             {"XDG_DATA_HOME", (home / "data").string()},
             {"XDG_CONFIG_HOME", (home / "config").string()},
             {"ORVANE_TAB_ID", tab_id},
             {"DISPLAY", std::nullopt}};
    o.timeout = std::chrono::seconds(20);
    return run_process(args, o);
}

}  // namespace

TEST(VersionMode, PrintsTheVersionLineAndExits) {
    test::TempDir home;
    for (const char* flag : {"-V", "--version"}) {
        // Arguments after the flag, even hook, are ignored.
        auto r = run_orvane({flag, "ignored", "hook"}, home, std::nullopt);
        EXPECT_TRUE(r.success()) << flag;
        EXPECT_EQ(r.out, "orvane 1.0.0\n");
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(fs::is_empty(home.path()));  // no configuration, no files
}

TEST(HookCommand, WritesReplacesAndDeletesTheTabStateFile) {
    struct Step {
        std::vector<std::string> args;
        std::optional<std::string> tab_id;
        std::optional<std::string> file_after;  // content of claude/4242-3 afterwards, absent: no file
    };
    const std::string id = "4242-3";
    // Each step runs the binary once and then checks the one state file; the steps share one home,
    // so every step starts from the file the one before left.
    const Step steps[] = {
        {{"hook", "working"}, id, "working"},        // creates the claude folder first
        {{"hook", " idle "}, id, " idle "},          // written untrimmed
        {{"hook", "waiting", "extra"}, id, "waiting"},
        {{"hook", "Working"}, id, "waiting"},        // case-sensitive: nothing
        {{"hook"}, id, "waiting"},                   // no word: nothing
        {{"hook", "done"}, id, "waiting"},
        {{"hook", " end"}, id, "waiting"},           // "end" is compared untrimmed
        {{"hook", "idle"}, "4242.3", "waiting"},     // refused ids touch nothing
        {{"hook", "end"}, "../4242-3", "waiting"},
        {{"hook", "end"}, "a\\b", "waiting"},
        {{"hook", "end"}, "C:x", "waiting"},
        {{"hook", "end"}, "42 3", "waiting"},
        {{"hook", "end"}, "4242-3/", "waiting"},
        {{"hook", "end"}, std::nullopt, "waiting"},  // no tab id at all
        {{"hook", "end"}, "", "waiting"},            // names the folder itself: not deleted
        {{"hook", "end"}, id, std::nullopt},
        {{"hook", "end"}, id, std::nullopt},         // deleting again is harmless
    };
    test::TempDir home;
    const fs::path dir = home / "data/orvane/claude";
    for (const auto& s : steps) {
        auto r = run_orvane(s.args, home, s.tab_id);
        std::string what = s.args.size() > 1 ? s.args[1] : "(none)";
        what += " with id " + s.tab_id.value_or("(unset)");
        EXPECT_TRUE(r.success()) << what;
        EXPECT_EQ(r.out + r.err, "") << what;
        // Compared after every run, including refused ones, so a step that should touch nothing
        // shows up here as a change.
        EXPECT_EQ(read_file(dir / id), s.file_after) << what;
        // The claude folder, made by the first step, must survive every later run, including the
        // empty id that names it.
        EXPECT_TRUE(fs::is_directory(dir)) << what;
    }
    // Nothing but the one file ever appeared.
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
        EXPECT_TRUE(e.path() == home / "data" || e.path() == home / "data/orvane" || e.path() == dir)
            << e.path();
}

TEST(HookCommand, RefusedIdOrEmptyIdWritesNothing) {
    test::TempDir home;
    // Each id holds a character outside digits, letters and dashes, so not even the data folder
    // may be created.
    for (const char* bad : {"a.b", "x\\y", "c:d", "a b", "a/b", "..", "\xc3\xa9"}) {
        auto r = run_orvane({"hook", "working"}, home, std::string(bad));
        EXPECT_TRUE(r.success()) << bad;
        EXPECT_FALSE(fs::exists(home / "data")) << bad;
    }
    // An empty id names the state folder itself: the folder may appear, no file does.
    auto r = run_orvane({"hook", "working"}, home, std::string());
    EXPECT_TRUE(r.success());
    const fs::path dir = home / "data/orvane/claude";
    // Whether the folder is created for an empty id is left open; only an empty folder is allowed.
    if (fs::exists(dir)) EXPECT_TRUE(fs::is_empty(dir));
    // Digits, letters and dashes are accepted.
    r = run_orvane({"hook", "idle"}, home, std::string("Ab-12-z"));
    // This also shows that a run with an accepted id writes the word with no added newline.
    EXPECT_EQ(read_file(dir / "Ab-12-z"), "idle");
}

// With DISPLAY given no value, window mode cannot open its window, exits 1 and names the variable
// in its error output.
TEST(WindowMode, NoDisplayExitsOneWithTheToolkitsError) {
    test::TempDir home;
    auto r = run_orvane({}, home, std::nullopt);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << r.err;
}
