/*
 * Exercises run_process and spawn_detached with real programs. The cases cover captured output,
 * error text and exit code, arguments passed without a shell, stderr and stdout drained together,
 * timeouts, working folder, environment and stdin, and start failures. Each test judges the
 * returned result. SpawnDetached also asks waitpid whether any child is left.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <sys/wait.h>
#include <stdlib.h>

using namespace orvane::platform;

TEST(RunProcess, CapturesOutputErrorAndExitCode) {
    auto r = run_process({"sh", "-c", "printf out; printf err >&2; exit 3"});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_FALSE(r.success());
}

TEST(RunProcess, ArgumentsAreNeverReparsedByAShell) {
    // printf reuses its format for each argument, so each of the four arguments is followed by
    // '|'. The empty last one gives the closing '||'.
    auto r = run_process({"printf", "%s|", "a b", "$(touch /tmp/never)", "'q\"", ""});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.out, "a b|$(touch /tmp/never)|'q\"||");
}

TEST(RunProcess, ChattyStderrDoesNotHang) {
    // A full MiB goes to stderr before any stdout. If only stdout were read, the child would block
    // on a full stderr pipe and the 20 s timeout would fire.
    auto r = run_process({"sh", "-c", "head -c 1048576 /dev/zero >&2; head -c 1048576 /dev/zero"},
                         {.timeout = std::chrono::seconds(20)});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.size(), 1048576u);
    EXPECT_EQ(r.out.size(), 1048576u);
}

TEST(RunProcess, TimeoutKillsTheChildAndItsChildren) {
    auto start = std::chrono::steady_clock::now();
    // The 10 s bound is well under both 30 s sleeps, so neither sh nor its background sleep may
    // hold the run past the timeout.
    auto r = run_process({"sh", "-c", "sleep 30 & sleep 30"}, {.timeout = std::chrono::milliseconds(200)});
    EXPECT_TRUE(r.timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(RunProcess, WorkingFolderEnvironmentAndStdin) {
    ::setenv("ORVANE_TEST_REMOVE", "x", 1);
    ProcessOptions o;
    o.cwd = "/tmp";
    // nullopt removes the variable from the child's environment, so the shell's ${VAR-unset} falls
    // back to printing unset.
    o.env = {{"ORVANE_TEST_SET", "value"}, {"ORVANE_TEST_REMOVE", std::nullopt}};
    o.stdin_data = "piped";
    auto r = run_process({"sh", "-c", "pwd; echo ${ORVANE_TEST_SET}-${ORVANE_TEST_REMOVE-unset}; cat"}, o);
    EXPECT_EQ(r.out, "/tmp\nvalue-unset\npiped");
    // With no stdin_data, cat meets end of input at once and exits 0 instead of waiting.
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
    // -1 means there is no child at all. A running child would give 0, and an unreaped one its
    // pid.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_FALSE(spawn_detached({"/nonexistent/program"}).pid);
}
