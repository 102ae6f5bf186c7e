// The window-less modes through the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process.h"
#include "support/temp_dir.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

// Returns nullopt when the file cannot be opened, so a missing file compares equal to an absent
// expectation; binary mode keeps the content byte for byte, spaces included.
std::optional<std::string> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Prepends the binary to the arguments and points HOME and both XDG folders into the temporary
// home, so anything the program writes lands there. The tests treat a nullopt value as a variable
// left unset. The 20 s timeout bounds a child that hangs.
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

// The words after the flag show that a version flag ends the run before any later mode word such
// as "hook" is acted on.
TEST(VersionMode, PrintsTheVersionLineAndExits) {
    test::TempDir home;
    for (const char* flag : {"-V", "--version"}) {
        auto r = run_orvane({flag, "ignored", "hook"}, home, std::nullopt);
        EXPECT_TRUE(r.success()) << flag;
        EXPECT_EQ(r.out, "orvane 1.0.0\n");
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(fs::is_empty(home.path()));  // no configuration, no files
}

// All steps share one home and each runs its own process, so expectations carry over: after the
// third step every refused or ignored call must still leave "waiting".
TEST(HookCommand, WritesReplacesAndDeletesTheTabStateFile) {
    struct Step {
        std::vector<std::string> args;
        std::optional<std::string> tab_id;
        std::optional<std::string> file_after;  // content of claude/4242-3 afterwards, absent: no file
    };
    const std::string id = "4242-3";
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
    // Labels each failure with the word and the id, since several steps share a word.
    for (const auto& s : steps) {
        auto r = run_orvane(s.args, home, s.tab_id);
        std::string what = s.args.size() > 1 ? s.args[1] : "(none)";
        what += " with id " + s.tab_id.value_or("(unset)");
        EXPECT_TRUE(r.success()) << what;
        EXPECT_EQ(r.out + r.err, "") << what;
        EXPECT_EQ(read_file(dir / id), s.file_after) << what;
        // Holds from the first step on, and stays true after the file is deleted.
        EXPECT_TRUE(fs::is_directory(dir)) << what;
    }
    // Nothing but the one file ever appeared.
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
        EXPECT_TRUE(e.path() == home / "data" || e.path() == home / "data/orvane" || e.path() == dir)
            << e.path();
}

// The refused ids leave even the data folder absent, so the id is judged before any folder is
// created.
TEST(HookCommand, RefusedIdOrEmptyIdWritesNothing) {
    test::TempDir home;
    for (const char* bad : {"a.b", "x\\y", "c:d", "a b", "a/b", "..", "\xc3\xa9"}) {
        auto r = run_orvane({"hook", "working"}, home, std::string(bad));
        EXPECT_TRUE(r.success()) << bad;
        EXPECT_FALSE(fs::exists(home / "data")) << bad;
    }
    // An empty id names the state folder itself: the folder may appear, no file does.
    auto r = run_orvane({"hook", "working"}, home, std::string());
    EXPECT_TRUE(r.success());
    const fs::path dir = home / "data/orvane/claude";
    // Only checked when present, since the empty-id run may or may not create the folder.
    if (fs::exists(dir)) EXPECT_TRUE(fs::is_empty(dir));
    // Digits, letters and dashes are accepted.
    r = run_orvane({"hook", "idle"}, home, std::string("Ab-12-z"));
    EXPECT_EQ(read_file(dir / "Ab-12-z"), "idle");
}

// With no arguments the window mode starts; `started` separates a launch failure from the
// program's own exit code 1.
TEST(WindowMode, NoDisplayExitsOneWithTheToolkitsError) {
    test::TempDir home;
    auto r = run_orvane({}, home, std::nullopt);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << r.err;
}

namespace {

// Unlike `run_orvane`, feeds `input` on standard input and fixes the tab id, so the state file is
// always home/data/orvane/claude/7-1.
platform::ProcessResult run_hook_with_input(const std::string& argument, const std::string& input,
                                            const test::TempDir& home) {
    platform::ProcessOptions o;
    o.env = {{"HOME", home.str()}, {"XDG_DATA_HOME", (home / "data").string()}, {"ORVANE_TAB_ID", "7-1"}};
    o.timeout = std::chrono::seconds(20);
    o.stdin_data = input;
    return run_process({ORVANE_BINARY, "hook", argument}, o);
}

// Runs the hook with `stdin_fd` as its standard input and waits for it;
// false when it had not ended after 10 s (it is killed then).
bool hook_ends_with_stdin(int stdin_fd, const std::string& argument, const test::TempDir& home) {
    // The child puts `stdin_fd` on descriptor 0 before exec; a failed exec exits 127, which the
    // caller reads as failure.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(stdin_fd, 0);
        ::setenv("ORVANE_TAB_ID", "7-1", 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("HOME", home.str().c_str(), 1);
        ::execl(ORVANE_BINARY, ORVANE_BINARY, "hook", argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Polls with WNOHANG up to 1000 times, 10 ms apart, giving about 10 s without blocking on a
    // hook that never ends.
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        // True only for a normal exit with status 0; an end by signal counts as failure.
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ::usleep(10'000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The child was killed and reaped above, so no zombie remains.
    return false;
}

}  // namespace

// The event named on standard input decides the word over the argument: Notification with
// idle_prompt under "waiting" writes "working".
TEST(HookCommand, TheEventOnStandardInputChoosesTheWord) {
    test::TempDir home;
    const fs::path file = home / "data/orvane/claude/7-1";
    struct Step {
        std::string argument;
        std::string input;
        std::optional<std::string> file_after;
    };
    // Makes the PostToolUse payload over 300 KiB, so the event must still be picked out of a large
    // input.
    const std::string tool_output(300 * 1024, 'x');
    const Step steps[] = {
        {"working", R"({"hook_event_name":"UserPromptSubmit","prompt":"go"})", "working"},
        {"waiting", R"({"hook_event_name":"PermissionRequest","tool_name":"Bash"})", "waiting"},
        {"working", R"({"hook_event_name":"PostToolUse","tool_response":{"stdout":")" + tool_output + "\"}}",
         "working"},
        // An entry of an older install bound every notification to waiting.
        {"waiting", R"({"hook_event_name":"Notification","notification_type":"idle_prompt"})", "working"},
        {"idle", R"({"hook_event_name":"Stop"})", "idle"},
        {"waiting", "{\"hook_event_name\":\xff", "waiting"},  // unreadable: the argument's word
        {"idle", "", "idle"},
        {"end", R"({"hook_event_name":"SessionEnd"})", std::nullopt},
    };
    // Inputs are cut to 60 characters in messages because one is over 300 KiB.
    for (const auto& s : steps) {
        auto r = run_hook_with_input(s.argument, s.input, home);
        EXPECT_TRUE(r.success()) << s.input.substr(0, 60);
        EXPECT_EQ(r.out + r.err, "");
        EXPECT_EQ(read_file(file), s.file_after) << s.input.substr(0, 60);
    }
    // Only the state file, no temporary one left behind.
    fs::remove(file);
    // With the state file removed, an empty folder shows no temporary file was left.
    EXPECT_TRUE(fs::is_empty(file.parent_path()));
}

// The write end stays open, so no end of input ever arrives; each hook must still exit within the
// 10 s limit.
TEST(HookCommand, AStandardInputThatNeverEndsOrIsATerminalDoesNotHoldTheHook) {
    test::TempDir home;
    const fs::path file = home / "data/orvane/claude/7-1";
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    // A writer that keeps its end open after the whole payload.
    const std::string stop = R"({"hook_event_name":"Stop"})";
    // Written before the fork, so the payload waits in the pipe when the hook starts.
    ASSERT_EQ(::write(p[1], stop.data(), stop.size()), ssize_t(stop.size()));
    EXPECT_TRUE(hook_ends_with_stdin(p[0], "working", home));
    EXPECT_EQ(read_file(file), "idle");
    // One that never writes anything.
    EXPECT_TRUE(hook_ends_with_stdin(p[0], "waiting", home));
    EXPECT_EQ(read_file(file), "waiting");
    ::close(p[0]);
    ::close(p[1]);

    int master = -1, slave = -1;
    // The slave side is the hook's terminal input; the master stays open meanwhile.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(hook_ends_with_stdin(slave, "working", home));
    EXPECT_EQ(read_file(file), "working");
    ::close(master);
    ::close(slave);
}

// A symlink to another file and then a FIFO occupy the state path; both must be replaced by a
// regular file.
TEST(HookCommand, ALinkOrAPipeAtTheStatePathIsReplacedNeverWrittenThrough) {
    test::TempDir home;
    const fs::path dir = home / "data/orvane/claude";
    fs::create_directories(dir);
    const fs::path elsewhere = home / "precious";
    std::ofstream(elsewhere) << "keep";
    fs::create_symlink(elsewhere, dir / "7-1");
    ASSERT_TRUE(run_hook_with_input("working", "", home).success());
    EXPECT_EQ(read_file(elsewhere), "keep");
    EXPECT_FALSE(fs::is_symlink(dir / "7-1"));
    EXPECT_EQ(read_file(dir / "7-1"), "working");

    fs::remove(dir / "7-1");
    ASSERT_EQ(::mkfifo((dir / "7-1").c_str(), 0600), 0);
    auto r = run_hook_with_input("waiting", "", home);
    // Opening a FIFO for writing blocks until a reader appears, so a hook writing through it would
    // hit the 20 s timeout.
    EXPECT_TRUE(r.success() && !r.timed_out);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "7-1")));
    EXPECT_EQ(read_file(dir / "7-1"), "waiting");
    // Any leftover temporary file would show up as a second entry.
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "7-1");
}
