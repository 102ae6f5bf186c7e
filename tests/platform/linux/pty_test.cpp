/*
 * Tests for the pseudo-terminal layer: most tests build a PtyCommand through sh, start it with
 * start_in_pty from the test support, and read the console through the session's reader until the
 * output ends or kOutputEnds passes. The session holds the pty pair, the started child and a
 * reader, and tests reach the master directly to resize it, take its single writer or release it.
 * The checks cover what the child sees (size, environment, folder, controlling terminal), that
 * output arrives whole and ends once the shell exits even while a background child holds or writes
 * to the terminal, and that start errors come back as text. Process state is read from /proc.
 */
#include "platform/pty.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <thread>

#include "platform/linux/proc_stat.h"
#include "support/temp_dir.h"
#include "support/pty_session.h"

using namespace orvane::platform;
using orvane::test::PtySession;
using orvane::test::read_to_end;
using orvane::test::start_in_pty;
using namespace std::chrono_literals;

namespace {

// How long a test waits for the output to end.
constexpr std::chrono::seconds kOutputEnds = 10s;

// The script is handed to `sh -c` as one argument, so the shell, not the test, splits it; sh is
// named without a folder, so it is looked up through PATH.
PtyCommand sh(const std::string& script) {
    PtyCommand c("sh");
    c.arg("-c");
    c.arg(script);
    return c;
}

// A process that exited but was not reaped still has a /proc entry with state 'Z', so it counts as
// dead here, as does one whose entry can no longer be read.
bool alive(std::uint32_t pid) {
    auto s = read_proc_stat(pid);
    return s && s->state != 'Z';
}

}  // namespace

TEST(Pty, OutputSizeEnvironmentAndFolder) {
    ::setenv("ORVANE_PTY_REMOVED", "x", 1);
    // ORVANE_PTY_REMOVED is set in the test's own environment just above, so "unset" in the output
    // shows that env_remove dropped a variable the child would otherwise inherit.
    auto cmd = sh("stty size; echo \"$ORVANE_PTY_SET-${ORVANE_PTY_REMOVED-unset}\"; pwd; tty");
    cmd.env_set("ORVANE_PTY_SET", "value");
    cmd.env_remove("ORVANE_PTY_REMOVED");
    cmd.set_cwd("/tmp");
    // 30 rows by 120 columns, which stty size prints as "30 120".
    auto s = start_in_pty(cmd, {30, 120});
    ASSERT_TRUE(s.child->pid());
    std::string out = read_to_end(*s.reader, kOutputEnds);
    // The terminal turns each newline the program writes into CR LF, so lines are matched with
    // "\r\n".
    EXPECT_NE(out.find("30 120\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("value-unset\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("/tmp\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("/dev/pts/"), std::string::npos) << "the console is the controlling terminal: " << out;
}

// Reads take in one call whatever the console holds, up to the buffer's
// size: every byte arrives once, in order, and none lands past the buffer.
TEST(Pty, LongOutputArrivesWholeInOrderWhateverTheBufferSize) {
    std::string want;
    // seq writes "1\n2\n…", and the console hands each line back ending in "\r\n"; 40000 lines are
    // far more than one read can take.
    for (int i = 1; i <= 40000; ++i) want += std::to_string(i) + "\r\n";
    // 5000 is no multiple of what the terminal hands over at once, so reads end
    // inside a piece of it.
    for (std::size_t size : {std::size_t(4096), std::size_t(5000), std::size_t(65536)}) {
        SCOPED_TRACE(size);
        // Each buffer size gets its own shell, so every pass reads the whole output from the
        // start.
        auto s = start_in_pty(sh("seq 1 40000"));
        constexpr char kGuard = '\x5a';
        // 64 guard bytes sit past the size passed to read; a read writing beyond it would change
        // one of them, which the check after the loop catches.
        std::vector<char> buf(size + 64, kGuard);
        std::string out;
        // The loop stops at the first read that returns 0 or less, which is how the end of the
        // output shows.
        for (long n; (n = s.reader->read(buf.data(), size)) > 0;) {
            ASSERT_LE(static_cast<std::size_t>(n), size);
            out.append(buf.data(), static_cast<std::size_t>(n));
        }
        EXPECT_TRUE(std::all_of(buf.begin() + static_cast<long>(size), buf.end(), [](char c) { return c == kGuard; }));
        EXPECT_EQ(out.size(), want.size());
        // Compared with == so a failure prints the message instead of both strings of about 240
        // KB.
        EXPECT_TRUE(out == want) << "the output differs from the program's";
    }
}

TEST(Pty, ResizeReachesTheProgramAndInputIsWritten) {
    auto s = start_in_pty(sh("read line; stty size; echo got:$line"));
    std::string error;
    // The resize happens before the line is written, and the script runs stty size only after read
    // returns, so it sees 40 by 100.
    ASSERT_TRUE(s.pair.master->resize({40, 100}));
    auto w = s.pair.master->take_writer(error);
    ASSERT_TRUE(w) << error;
    // A second take_writer returns nothing and fills error.
    EXPECT_FALSE(s.pair.master->take_writer(error)) << "the writer is taken once";
    EXPECT_FALSE(error.empty());
    // "\r" is the Enter key: the terminal turns it into the newline that ends the script's `read`.
    ASSERT_TRUE(w->write_all("abc\r", 4));
    std::string out = read_to_end(*s.reader, kOutputEnds);
    EXPECT_NE(out.find("40 100"), std::string::npos) << out;
    EXPECT_NE(out.find("got:abc"), std::string::npos) << out;
}

TEST(Pty, OutputEndsWhenTheShellExitsThoughABackgroundChildHoldsTheTerminal) {
    // The background sleep ignores the hang-up and keeps the slave open.
    auto s = start_in_pty(sh("trap '' HUP; sleep 1000 & echo bg:$!; echo last-words"));
    std::string out = read_to_end(*s.reader, kOutputEnds);
    EXPECT_NE(out.find("last-words"), std::string::npos) << "output before exit is drained: " << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("bg:([0-9]+)"))) << out;
    auto bg = static_cast<std::uint32_t>(std::stoul(m[1]));
    std::ifstream cmdline("/proc/" + std::to_string(bg) + "/cmdline");
    std::string name;
    // cmdline holds the arguments separated by NUL bytes, so reading up to the first NUL gives
    // argv[0].
    std::getline(cmdline, name, '\0');
    EXPECT_EQ(name, "sleep") << "the background child still runs";
    // Killed only while the pid still names sleep, so a process that reused the id is left alone.
    if (name == "sleep") ::kill(static_cast<pid_t>(bg), SIGKILL);
}

TEST(Pty, OutputEndsWhenTheShellExitsThoughABackgroundChildKeepsWriting) {
    // The first bg: line carries the shell's own pid, the second the pid of yes, which then floods
    // the console with "spam" lines.
    auto s = start_in_pty(sh("trap '' HUP; echo bg:$$; yes spam & echo bg:$!; sleep 0.2"));
    std::string out = read_to_end(*s.reader, kOutputEnds);
    // Only the first 200 bytes are searched, since the two bg: lines are expected before the flood
    // buries them.
    const std::string head = out.substr(0, 200);
    const std::regex bg("bg:([0-9]+)");
    std::sregex_iterator it(head.begin(), head.end(), bg), end;
    std::vector<std::uint32_t> pids;
    for (; it != end; ++it) pids.push_back(static_cast<std::uint32_t>(std::stoul((*it)[1])));
    ASSERT_EQ(pids.size(), 2u) << head;
    // comm holds the program name followed by a newline, so getline yields "yes".
    std::ifstream comm("/proc/" + std::to_string(pids[1]) + "/comm");
    std::string name;
    std::getline(comm, name);
    EXPECT_EQ(name, "yes");
    if (name == "yes") ::kill(static_cast<pid_t>(pids[1]), SIGKILL);
}

TEST(Pty, ReleasingTheMasterEndsAPendingRead) {
    auto s = start_in_pty(sh("sleep 1000"));
    auto pid = *s.child->pid();
    // The read blocks on another thread, since sleep never writes anything.
    auto reading = std::async(std::launch::async, [&] {
        char buf[64];
        long n;
        while ((n = s.reader->read(buf, sizeof buf)) > 0) {
        }
        return n;
    });
    // Gives the reading thread time to be waiting inside read before the master goes away.
    std::this_thread::sleep_for(100ms);
    s.pair.master.reset();
    ASSERT_EQ(reading.wait_for(5s), std::future_status::ready);
    // A read pending when the master is released returns 0, the same end-of-output the read loops
    // above stop on.
    EXPECT_EQ(reading.get(), 0);
    // Closing the console hangs up its session: the shell does not outlive it.
    s.reader.reset();
    // Polls up to 100 times at 20 ms, about two seconds, for the hang-up to end the shell.
    for (int i = 0; i < 100 && alive(pid); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(alive(pid));
    // kill reports false once the child is already gone.
    EXPECT_FALSE(s.child->kill()) << "nothing left to kill";
}

TEST(Pty, StartErrorsAreReported) {
    std::string error;
    // The pair is opened with the default size and no child, so spawn is tried on the slave
    // directly.
    auto pair = open_pty({}, error);
    ASSERT_TRUE(pair);
    EXPECT_FALSE(pair->slave->spawn(PtyCommand("/nonexistent/shell"), error));
    // The error carries the system's text for a missing file.
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    error.clear();
    auto in_missing = sh("true");
    in_missing.set_cwd("/nonexistent-folder");
    EXPECT_FALSE(pair->slave->spawn(in_missing, error));
    EXPECT_FALSE(error.empty());
}

// A shell named without a folder is found in the absolute PATH entries
// before the child enters the tab's folder, where a planted one waits.
TEST(Pty, TheShellIsNotTakenFromTheStartFolder) {
    orvane::test::TempDir box;
    std::ofstream(box / "sh") << "#!/bin/sh\necho planted\n";
    std::filesystem::permissions(box / "sh", std::filesystem::perms::owner_all);
    const std::string old = ::getenv("PATH");
    ::setenv("PATH", (".:" + old).c_str(), 1);
    auto cmd = sh("echo real");
    cmd.set_cwd(box.str());
    // PATH, which now starts with ".", is put back right after the start, so only the lookup
    // during start_in_pty saw it.
    auto s = start_in_pty(cmd);
    ::setenv("PATH", old.c_str(), 1);
    // "planted" would mean the script in the start folder ran instead of the real sh.
    EXPECT_EQ(read_to_end(*s.reader, kOutputEnds).find("planted"), std::string::npos);
}

TEST(Pty, ProgramsInheritNoOtherConsole) {
    auto first = start_in_pty(sh("sleep 1000"));
    // The second shell lists where each of its own descriptors points; a master inherited from the
    // first console would show as ptmx, a slave as a second /dev/pts name.
    auto second = start_in_pty(sh("for f in /proc/$$/fd/*; do readlink \"$f\"; done"));
    std::string out = read_to_end(*second.reader, kOutputEnds);
    EXPECT_EQ(out.find("ptmx"), std::string::npos) << out;
    std::set<std::string> terminals;
    const std::regex pts("/dev/pts/[0-9]+");
    for (std::sregex_iterator it(out.begin(), out.end(), pts), end; it != end; ++it)
        terminals.insert(it->str());
    // One terminal name: the second shell's own slave.
    EXPECT_EQ(terminals.size(), 1u) << out;
    // The first shell still sleeps, so there is something to kill.
    EXPECT_TRUE(first.child->kill());
}
