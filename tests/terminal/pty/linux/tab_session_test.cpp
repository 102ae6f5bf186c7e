// Real shells in real pseudo-consoles, fed through the engine.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/linux/proc_stat.h"
#include "platform/process_tree_kill.h"
#include "terminal/pty/tab_session.h"

using namespace orvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Points HOME and the XDG folders at a fresh temporary folder.
class TabSessionTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvane-sessions-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        // Made canonical so the path compares equal to what a shell reports as its folder, even
        // when /tmp is reached through a link.
        root_ = fs::canonical(tmpl);
        fs::create_directories(root_ / "home");
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::unsetenv("PROMPT_COMMAND");
        ::unsetenv("ENV");
    }
    // The error_code overload never throws, so leftover files cannot fail teardown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Spawns with a 1000-line scrollback. It records each id passed to remove_hook_state, so a
    // test can check when and for which tab the hook state was removed.
    TabSession spawn(const std::string& shell, const std::string& folder, platform::Repaint repaint = {}) {
        SpawnRequest req;
        req.repaint = std::move(repaint);
        req.shell = shell;
        req.folder = folder;
        req.scrollback = 1000;
        req.remove_hook_state = [this](const std::string& id) { removed_ids_.push_back(id); };
        SpawnResult r = spawn_tab_session(req);
        EXPECT_TRUE(r.tab) << r.error;
        return std::move(*r.tab);
    }

    fs::path root_;
    // Ids handed to remove_hook_state, in the order of the calls.
    std::vector<std::string> removed_ids_;
};

// Checks done every 10 ms. Returns false only once limit has passed with done still false.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Reads under the terminal's lock. History lines have negative indices and screen lines start at
// 0. With 3 lines of history and 24 on screen, lines -3 to 23 are joined, each ending in a
// newline.
std::string screen_text(TabSession& tab) {
    auto term = tab.terminal->lock();
    std::string out;
    for (int line = -static_cast<int>(term->history_size()); line < static_cast<int>(term->screen_lines()); ++line)
        out += term->line_text(line) + "\n";
    return out;
}

bool screen_has(TabSession& tab, const std::string& text) { return screen_text(tab).find(text) != std::string::npos; }

// Returns TabShared by value, so a snapshot taken now can be compared with one taken later.
TabShared shared_copy(TabSession& tab) { return read_shared(tab.shared); }

// A zombie has exited but is not reaped yet, so it counts as not alive. So does a pid whose stat
// cannot be read.
bool alive(std::uint32_t pid) {
    auto s = platform::read_proc_stat(pid);
    return s && s->state != 'Z';
}

// A breadth-first walk. Each pid found is appended and is later searched for its own children, so
// grandchildren are found too. The process list is read again for each pid, and zombies are left
// out.
std::vector<std::uint32_t> descendants(std::uint32_t root) {
    std::vector<std::uint32_t> out{root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const auto& p : platform::list_processes())
            if (p.ppid == out[i] && p.state != 'Z') out.push_back(p.pid);
    // The root itself was only the starting point and is not returned.
    out.erase(out.begin());
    return out;
}

// The short command name of the process, or empty when it cannot be read.
std::string command_name(std::uint32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Has the tab's bash start one sleep in the background and one in the
// foreground; their process ids once both run (empty when they did not).
std::vector<std::uint32_t> start_two_sleeps(TabSession& tab, std::uint32_t shell) {
    write_to_tab(tab, "sleep 1000 & sleep 1000\r");
    std::vector<std::uint32_t> sleeps;
    // Rebuilt on each poll, since one poll can see one sleep before the other has started.
    const bool both = eventually([&] {
        sleeps.clear();
        for (auto p : descendants(shell))
            if (command_name(p) == "sleep") sleeps.push_back(p);
        return sleeps.size() == 2;
    });
    return both ? sleeps : std::vector<std::uint32_t>{};
}

}  // namespace

TEST_F(TabSessionTest, BashEchoComesBackThroughTheEngineAndCdIsReported) {
    TabSession tab = spawn("bash", (root_ / "home").string());
    // Tab ids are this process's pid, a dash, then a number.
    EXPECT_TRUE(tab.tab_id.starts_with(std::to_string(::getpid()) + "-"));
    ASSERT_TRUE(tab.child_pid);
    // The hook reports the start folder with the first prompt.
    write_to_tab(tab, "echo \"$ORVANE_TAB_ID:$TERM:$TERM_PROGRAM:$COLORTERM:${NO_COLOR-unset}\"\r");
    // The shell's environment carries the tab id and the terminal identity, and NO_COLOR must be
    // unset.
    EXPECT_TRUE(eventually([&] {
        return screen_has(tab, tab.tab_id + ":xterm-256color:orvane:truecolor:unset");
    })) << screen_text(tab);
    write_to_tab(tab, "cd /tmp\r");
    EXPECT_TRUE(eventually([&] { return tab_cwd(tab) == "/tmp"; })) << tab_cwd(tab);
    // A space and a multibyte name check that the reported folder comes back exactly.
    const fs::path odd = root_ / "with space" / "caf\xC3\xA9";
    fs::create_directories(odd);
    write_to_tab(tab, "cd '" + odd.string() + "'\r");
    EXPECT_TRUE(eventually([&] { return tab_cwd(tab) == odd.string(); })) << "percent-encoded and decoded";
}

TEST_F(TabSessionTest, UserStartupFilesRunBeforeTheHookAndAreLeftUntouched) {
    // The user's own PROMPT_COMMAND must still run. The cd that follows shows that folder reports
    // go on beside it.
    const std::string bashrc = "PROMPT_COMMAND='echo user-hook-ran'\nexport FROM_RC=yes\n";
    std::ofstream(root_ / "home" / ".bashrc") << bashrc;
    TabSession tab = spawn("/bin/bash", "/tmp");
    write_to_tab(tab, "echo rc:$FROM_RC\r");
    EXPECT_TRUE(eventually([&] { return screen_has(tab, "rc:yes") && screen_has(tab, "user-hook-ran"); }))
        << screen_text(tab);
    write_to_tab(tab, "cd /\r");
    EXPECT_TRUE(eventually([&] { return tab_cwd(tab) == "/"; })) << tab_cwd(tab);
    std::ifstream in(root_ / "home" / ".bashrc");
    std::string now((std::istreambuf_iterator<char>(in)), {});
    // The file must be unchanged byte for byte.
    EXPECT_EQ(now, bashrc);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "home"), {}), 1) << "nothing written into home";
}

TEST_F(TabSessionTest, ZshReportsItsFolderAfterTheUsersOwnFiles) {
    if (!fs::exists("/usr/bin/zsh")) GTEST_SKIP() << "zsh is not installed";
    std::ofstream(root_ / "home" / ".zshenv") << "export FROM_ZSHENV=env\n";
    std::ofstream(root_ / "home" / ".zshrc") << "export FROM_ZSHRC=rc\n";
    TabSession tab = spawn("/usr/bin/zsh", "/tmp");
    // ZDOTDIR must be unset inside the shell. Both exported values show that .zshenv and .zshrc
    // were read from home.
    write_to_tab(tab, "echo \"z:$FROM_ZSHENV:$FROM_ZSHRC:${ZDOTDIR-none}\"\r");
    EXPECT_TRUE(eventually([&] { return screen_has(tab, "z:env:rc:none"); })) << screen_text(tab);
    write_to_tab(tab, "cd /\r");
    EXPECT_TRUE(eventually([&] { return tab_cwd(tab) == "/"; })) << tab_cwd(tab);
}

TEST_F(TabSessionTest, ShHasNoHookAndKeepsTheSpawnFolder) {
    TabSession tab = spawn("sh", "/tmp");
    write_to_tab(tab, "cd / && echo sh-went-up\r");
    EXPECT_TRUE(eventually([&] { return screen_has(tab, "sh-went-up"); })) << screen_text(tab);
    // sh gets no folder hook, so after the cd the tab still reports the folder it was spawned in.
    EXPECT_EQ(tab_cwd(tab), "/tmp");
}

// Every repaint a tab's reader asks for: how soon, and whether it waits for quiet.
class RecordingSink final : public platform::RepaintSink {
public:
    void request_repaint(std::chrono::milliseconds after) override {
        // Requests can come from another thread than the test, so every member is read and written
        // under lock_.
        std::lock_guard g(lock_);
        asks_.push_back(after);
    }
    void request_repaint_when_quiet() override {
        std::lock_guard g(lock_);
        ++quiet_;
    }
    // Hands over and resets both the delays and the quiet count, so each take sees only the
    // requests since the previous one.
    std::vector<std::chrono::milliseconds> take(int& quiet) {
        std::lock_guard g(lock_);
        quiet = quiet_;
        quiet_ = 0;
        return std::exchange(asks_, {});
    }

private:
    std::mutex lock_;
    std::vector<std::chrono::milliseconds> asks_;
    int quiet_ = 0;
};

TEST_F(TabSessionTest, OutputOfATabNotShownAsksForNoFrameSoonerThanTheBadgeRepaint) {
    auto sink = std::make_shared<RecordingSink>();
    TabSession tab = spawn("sh", "/tmp", platform::Repaint(sink));
    ASSERT_FALSE(shared_copy(tab).shown) << "a tab is shown only once the view draws it";
    // 3000 lines, then a marker the shell computes. The echoed command line shows $((6*7)), not
    // flood-42, so only the real output matches.
    write_to_tab(tab, "i=0; while [ $i -lt 3000 ]; do echo flood-line-$i; i=$((i+1)); done; echo flood-$((6*7))\r");
    ASSERT_TRUE(eventually([&] { return screen_has(tab, "flood-42"); })) << screen_text(tab);
    int quiet = 0;
    const auto hidden = sink->take(quiet);
    ASSERT_FALSE(hidden.empty());
    // While hidden, every request waits at least 500 ms, and none waits for quiet.
    for (auto a : hidden) EXPECT_GE(a, 500ms);
    EXPECT_EQ(quiet, 0);

    // Shown, the same tab's output asks for a frame at once.
    {
        // value is written under tab.shared's lock, the same lock read_shared copies it under.
        std::lock_guard g(tab.shared->lock);
        tab.shared->value.shown = true;
    }
    write_to_tab(tab, "echo shown-$((6*7))\r");
    ASSERT_TRUE(eventually([&] { return screen_has(tab, "shown-42"); })) << screen_text(tab);
    const auto shown = sink->take(quiet);
    ASSERT_FALSE(shown.empty());
    // Once shown, the first request asks for no delay.
    EXPECT_EQ(shown.front(), 0ms);
}

TEST_F(TabSessionTest, ExitEndsTheOutput) {
    TabSession tab = spawn("sh", "/tmp");
    EXPECT_TRUE(shared_copy(tab).running);
    write_to_tab(tab, "exit\r");
    // running turns false once the shell has exited, without the tab being closed.
    EXPECT_TRUE(eventually([&] { return !shared_copy(tab).running; }));
}

TEST_F(TabSessionTest, ClosingTheTabKillsItsWholeProcessTree) {
    TabSession tab = spawn("bash", "/tmp");
    // Read before the session is moved away and destroyed.
    const std::uint32_t shell = *tab.child_pid;
    const std::vector<std::uint32_t> sleeps = start_two_sleeps(tab, shell);
    ASSERT_EQ(sleeps.size(), 2u);
    const std::string id = tab.tab_id;
    { TabSession closing = std::move(tab); }
    EXPECT_EQ(removed_ids_, std::vector<std::string>{id}) << "the hook state file goes first";
    // Destroying the moved-into session ends the shell and both sleeps, the background one
    // included.
    EXPECT_TRUE(eventually([&] { return !alive(sleeps[0]) && !alive(sleeps[1]) && !alive(shell); }));
}

TEST_F(TabSessionTest, EngineRepliesReachTheShellWithoutCountingAsInput) {
    TabSession tab = spawn("bash", "/tmp");
    // printf sends a cursor-position query. The engine's reply is read up to its final R, and the
    // echo prints what follows the [. The cursor sits in column 1, so the output ends in ;1=.
    write_to_tab(tab, "printf '\\033[6n'; IFS= read -rs -d R r; echo \"pos=${r#*[}=\"\r");
    const TabShared after_write = shared_copy(tab);
    EXPECT_TRUE(eventually([&] { return screen_has(tab, ";1="); })) << screen_text(tab);
    const TabShared now = shared_copy(tab);
    // The reply reached the shell, but last_input did not move and nothing was counted as unsent.
    EXPECT_EQ(now.last_input, after_write.last_input);
    EXPECT_EQ(now.unsent_chars, 0u);
}

TEST_F(TabSessionTest, WhatWasTypedIntoAFullScreenProgramIsNotUnsentOnceItLeavesTheAlternateScreen) {
    TabSession tab = spawn("sh", "/tmp");
    // 1049h enters the alternate screen and 1049l leaves it three seconds later, with the marker
    // printed after.
    write_to_tab(tab, "printf '\\033[?1049h'; sleep 3; printf '\\033[?1049l'; echo left-it\r");
    ASSERT_TRUE(eventually([&] { return tab.terminal->lock()->modes().alt_screen; })) << screen_text(tab);
    // Typed at the program's prompt and not sent (as into Claude Code's).
    write_to_tab(tab, "abc");
    // Three characters without Enter count as unsent while the full-screen program is running.
    EXPECT_EQ(shared_copy(tab).unsent_chars, 3u);
    EXPECT_TRUE(eventually([&] { return screen_has(tab, "left-it"); })) << screen_text(tab);
    // Leaving the alternate screen clears the count.
    EXPECT_EQ(shared_copy(tab).unsent_chars, 0u);
}

// A program that floods cursor-position queries and reads nothing must not
// bury the user's keys behind its replies: Ctrl+C still stops it at once.
TEST_F(TabSessionTest, AQueryFloodCannotDelayCtrlC) {
    TabSession tab = spawn("bash", "/tmp");
    // Each line from yes is a cursor-position query. tr drops the newlines, so the queries form
    // one endless stream that never reads a reply.
    write_to_tab(tab, "yes $'\\e[6n' | tr -d '\\n'\r");
    // Gives the replies time to pile up before the key is sent.
    std::this_thread::sleep_for(1500ms);
    // Ctrl+C as its raw byte.
    write_to_tab(tab, "\x03");
    // Output that stops for a while: the flood has ended (it would not
    // without the Ctrl+C) and bash has echoed the replies still on their way.
    ASSERT_TRUE(eventually([&] { return SessionClock::now() - shared_copy(tab).last_output > 500ms; }))
        << "the flood goes on after Ctrl+C";
    // Late replies may still land on bash's line; Ctrl+U clears it before
    // each try, and the shell soon takes a command again.
    EXPECT_TRUE(eventually(
        [&] {
            // Ctrl+U clears whatever late replies left on the line, and each try waits 1 s for the
            // result.
            write_to_tab(tab, "\x15" "echo after-$((6*7))\r");
            return eventually([&] { return screen_has(tab, "after-42"); }, 1s);
        },
        20s))
        << screen_text(tab);
}

// A synchronized update that is opened and never closed holds the output
// only until the frame update ends it.
TEST_F(TabSessionTest, AnUnclosedSynchronizedUpdateEndsAfterItsTimeOut) {
    TabSession tab = spawn("sh", "/tmp");
    write_to_tab(tab, "printf '\\033[?2026h'; echo held-$((6*7))\r");
    // ?2026h opens a synchronized update, which the processor holds output behind.
    ASSERT_TRUE(eventually([&] { return tab.processor->holding_since().has_value(); }));
    std::this_thread::sleep_for(300ms);  // everything the shell printed has arrived
    EXPECT_FALSE(screen_has(tab, "held-42"));
    const auto since = *tab.processor->holding_since();
    // Before the timeout it is not ended and returns what is left: 10 ms in, kSyncUpdateTimeout -
    // 10 ms remain.
    auto left = end_overdue_sync_update(tab, since + 10ms);
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, kSyncUpdateTimeout - 10ms);
    EXPECT_FALSE(screen_has(tab, "held-42"));
    // At the timeout it ends the update and returns nothing, so the held output reaches the
    // screen.
    EXPECT_FALSE(end_overdue_sync_update(tab, since + kSyncUpdateTimeout));
    EXPECT_TRUE(screen_has(tab, "held-42")) << screen_text(tab);
    write_to_tab(tab, "echo later-$((6*7))\r");
    EXPECT_TRUE(eventually([&] { return screen_has(tab, "later-42"); })) << screen_text(tab);
}

TEST_F(TabSessionTest, StartFolderThatIsNotADirectory) {
    std::ofstream(root_ / "a-file") << "x";
    // A file, a missing path and an empty string each start the shell in home. tab_cwd still gives
    // back the folder as requested.
    for (const std::string& folder : {(root_ / "a-file").string(), (root_ / "missing").string(), std::string()}) {
        TabSession tab = spawn("sh", folder);
        write_to_tab(tab, "echo started-in:$(pwd)\r");
        EXPECT_TRUE(eventually([&] { return screen_has(tab, "started-in:" + (root_ / "home").string()); }))
            << "the layer's default folder, home: " << screen_text(tab);
        EXPECT_EQ(tab_cwd(tab), folder);
    }
}

TEST_F(TabSessionTest, ABadShellIsReportedAndMakesNoTab) {
    SpawnRequest req;
    req.shell = "/nonexistent/shell";
    req.folder = "/tmp";
    // next_tab_id itself takes a number.
    const std::string id_before = next_tab_id();
    SpawnResult r = spawn_tab_session(req);
    EXPECT_FALSE(r.tab);
    EXPECT_EQ(spawn_failure_toast(req.shell, r.error), "Could not start /nonexistent/shell: No such file or directory");
    // The failed spawn had taken its number: the next one leaves a gap.
    const auto number = [](const std::string& id) { return std::stoull(id.substr(id.find('-') + 1)); };
    // id_before took one number and the failed spawn took the next, so this call is two further
    // on.
    EXPECT_EQ(number(next_tab_id()), number(id_before) + 2);
}

// A shell setting that is empty or blank names no program; the toast says
// which setting that is instead of "Could not start : no program given".
TEST_F(TabSessionTest, AnEmptyShellSettingIsNamedInTheToast) {
    // Both an empty and an all-blank setting get the same toast.
    for (const char* shell : {"", "  "}) {
        SpawnRequest req;
        req.shell = shell;
        req.folder = "/tmp";
        SpawnResult r = spawn_tab_session(req);
        EXPECT_FALSE(r.tab);
        EXPECT_EQ(spawn_failure_toast(req.shell, r.error),
                  "Could not start a shell: the shell setting in config.toml is empty");
    }
}

TEST_F(TabSessionTest, WithoutAProcessIdOnlyTheShellIsKilled) {
    TabSession tab = spawn("bash", "/tmp");
    const std::uint32_t shell = *tab.child_pid;
    const std::vector<std::uint32_t> sleeps = start_two_sleeps(tab, shell);
    ASSERT_EQ(sleeps.size(), 2u);
    tab.child_pid.reset();  // the layer could not tell
    { TabSession closing = std::move(tab); }
    // Only the shell is killed. After a short wait, at least one sleep must still be running.
    EXPECT_TRUE(eventually([&] { return !alive(shell); }));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(alive(sleeps[0]) || alive(sleeps[1])) << "the shell's children are not part of the kill";
    // They were started by this test, through the tab.
    for (auto p : sleeps)
        if (auto st = platform::read_proc_stat(p)) platform::kill_process_tree(p, st->start_time);
}

TEST_F(TabSessionTest, WritesAfterTheShellEndedStillStampAndCount) {
    TabSession tab = spawn("sh", "/tmp");
    write_to_tab(tab, "exit\r");
    ASSERT_TRUE(eventually([&] { return !shared_copy(tab).running; }));
    // The shell has exited, so this write cannot reach a program.
    const auto before = shared_copy(tab).last_input;
    // 2 ms apart, so the new stamp can be strictly greater.
    std::this_thread::sleep_for(2ms);
    write_to_tab(tab, "ab");
    EXPECT_GT(shared_copy(tab).last_input, before);
    // Both written characters are counted as unsent even with no shell.
    EXPECT_EQ(shared_copy(tab).unsent_chars, 2u);
}
