#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sys/wait.h>
#include <stdlib.h>

#include "support/temp_dir.h"

using namespace orvane::platform;

TEST(RunProcess, CapturesOutputErrorAndExitCode) {
    // A bound long past any load: a child that never lets go of its pipes
    // fails here with what it wrote instead of hanging the run.
    auto r = run_process({"sh", "-c", "printf out; printf err >&2; exit 3"}, {.timeout = std::chrono::seconds(60)});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_FALSE(r.timed_out) << "out: " << r.out << " err: " << r.err;
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_FALSE(r.success());
}

TEST(RunProcess, ArgumentsAreNeverReparsedByAShell) {
    auto r = run_process({"printf", "%s|", "a b", "$(touch /tmp/never)", "'q\"", ""});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.out, "a b|$(touch /tmp/never)|'q\"||");
}

TEST(RunProcess, ChattyStderrDoesNotHang) {
    auto r = run_process({"sh", "-c", "head -c 1048576 /dev/zero >&2; head -c 1048576 /dev/zero"},
                         {.timeout = std::chrono::seconds(20)});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.size(), 1048576u);
    EXPECT_EQ(r.out.size(), 1048576u);
}

TEST(RunProcess, TimeoutKillsTheChildAndItsChildren) {
    auto start = std::chrono::steady_clock::now();
    auto r = run_process({"sh", "-c", "sleep 30 & sleep 30"}, {.timeout = std::chrono::milliseconds(200)});
    EXPECT_TRUE(r.timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(RunProcess, WorkingFolderEnvironmentAndStdin) {
    ::setenv("ORVANE_TEST_REMOVE", "x", 1);
    ProcessOptions o;
    o.cwd = "/tmp";
    o.env = {{"ORVANE_TEST_SET", "value"}, {"ORVANE_TEST_REMOVE", std::nullopt}};
    o.stdin_data = "piped";
    auto r = run_process({"sh", "-c", "pwd; echo ${ORVANE_TEST_SET}-${ORVANE_TEST_REMOVE-unset}; cat"}, o);
    EXPECT_EQ(r.out, "/tmp\nvalue-unset\npiped");
    auto null_in = run_process({"cat"});
    EXPECT_EQ(null_in.out, "");
    EXPECT_TRUE(null_in.success());
}

TEST(RunProcess, MissingProgramIsAnError) {
    auto r = run_process({"/nonexistent/program"});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.empty());
    auto bad_cwd = run_process({"true"}, {.cwd = "/nonexistent-folder"});
    EXPECT_FALSE(bad_cwd.started);
}

TEST(SpawnDetached, LeavesNoZombie) {
    auto s = spawn_detached({"sh", "-c", "exit 0"});
    ASSERT_TRUE(s.pid) << s.error;
    // The middle process is reaped; the child belongs to init, not to us.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_FALSE(spawn_detached({"/nonexistent/program"}).pid);
}

namespace {

// PATH replaced for one test and put back after it.
struct ScopedPath {
    std::string old;
    explicit ScopedPath(const std::string& value) {
        if (const char* p = ::getenv("PATH")) old = p;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", old.c_str(), 1); }
};

// An executable script that leaves a marker file beside itself.
void plant(const std::filesystem::path& dir, const std::string& name) {
    std::ofstream(dir / name) << "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran-" << name << "\"\necho planted\n";
    std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
}

}  // namespace

// A folder a tab's output or an archive can choose must never decide which
// program runs: empty and relative PATH entries are skipped, and the
// program is found before the child changes folder.
TEST(ProgramSearch, OnlyAbsolutePathEntriesCount) {
    orvane::test::TempDir box;
    std::filesystem::create_directories(box / "bin");
    std::filesystem::create_directories(box / "bin/orvane-probe-dir");
    plant(box.path(), "sh");
    plant(box.path(), "orvane-probe");
    plant(box / "bin", "orvane-probe");
    std::ofstream(box / "bin/orvane-noexec") << "#!/bin/sh\n";

    struct Case {
        std::string path;
        const char* program;
        bool runs_real;  // true: the system program; false: none at all
    };
    const std::string sys = "/usr/bin:/bin";
    const Case cases[] = {
        {sys + ":", "sh", true},
        {".:" + sys, "sh", true},
        {"::bin:" + sys, "sh", true},
        {sys + ":", "orvane-probe", false},
        {sys + ":.", "orvane-probe", false},
        {"", "orvane-probe", false},
    };
    for (const auto& c : cases) {
        ScopedPath scoped(c.path);
        ProcessOptions o;
        o.cwd = box.str();
        auto r = run_process({c.program, "-c", "echo real"}, o);
        EXPECT_EQ(r.started, c.runs_real) << c.path;
        if (c.runs_real) {
            EXPECT_EQ(r.out, "real\n") << c.path;
        }
        auto d = spawn_detached({c.program, "-c", "true"}, o);
        EXPECT_EQ(d.pid.has_value(), c.runs_real) << c.path;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(std::filesystem::exists(box / ("ran-" + std::string(c.program)))) << c.path;
    }

    ScopedPath scoped(box.str() + "/bin/orvane-probe-dir:" + box.str() + "/bin");
    EXPECT_EQ(find_program("orvane-probe").path, box.str() + "/bin/orvane-probe");
    EXPECT_EQ(find_program("orvane-noexec").error, EACCES);
    EXPECT_EQ(find_program("orvane-absent").error, ENOENT);
    EXPECT_EQ(find_program("./orvane-probe").path, "./orvane-probe");
}
