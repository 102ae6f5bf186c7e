// The pure rules of a tab: unsent counts, output bursts, prompt hooks, tab
// ids and environment, the fair lock and the input queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/path_text.h"
#include "platform/system.h"
#include "support/file_text.h"
#include "support/temp_dir.h"
#include "terminal/pty/fair_lock.h"
#include "terminal/pty/input_queue.h"
#include "terminal/pty/prompt_hook.h"
#include "terminal/pty/pty_threads.h"
#include "terminal/pty/tab_session.h"

using namespace orvane;
using namespace std::chrono_literals;

// Each case starts from a count and feeds one chunk of typed bytes. A printable character adds one
// however many bytes it takes, the two erase bytes take one off but never go below zero, and
// escape sequences and tab leave the count unchanged.
TEST(UnsentCount, TypingEditingAndSubmitting) {
    struct Case {
        std::uint64_t before;
        std::string bytes;
        std::uint64_t after;
    } cases[] = {
        {0, "a", 1},
        {1, "b", 2},
        {2, "c", 3},
        {3, "\r", 0},
        {0, "\x7f", 0},
        {0, "\x08", 0},
        {2, "\x7f", 1},
        {2, "\x08", 1},
        {0, "\xC3\xA9", 1},  // one accented letter, two bytes
        {4, "\x1b[A", 4},    // a cursor key
        {4, "\x1b", 4},      // the Escape key
        {4, "\t", 4},
        {0, "ab\rcd", 2},
        {5, "\x03", 0},
        {5, "\x15", 0},
        {5, "\n", 0},
        {0, "line one\rline two", 8},  // a plain paste counts after its last CR
        {3, "", 3},
        {0, "\x1b[200~some pasted text\x1b[201~", 1},
        {2, "\x1b[200~" + std::string(10000, 'x') + "\x1b[201~", 3},
        {2, "\x1b[200~\x1b[201~", 2},  // empty paste
        {2, "\x1b[200~", 2},           // only the start marker
        {0, "\x1b[200~abc", 1},        // no end marker
    };
    // A chunk with a CR counts only what follows its last CR, so "ab\rcd" gives 2. A bracketed
    // paste adds exactly one however long it is, even without its end marker, while an empty paste
    // or a lone start marker adds nothing.
    for (const auto& c : cases)
        EXPECT_EQ(next_unsent_count(c.before, c.bytes), c.after) << testing::PrintToString(c.bytes);
}

// A chunk answers only when it is exactly one of these keys. Cursor sequences, doubled keys, a
// pasted digit and letters other than y and n are refused.
TEST(AnswerKey, KeysThatSubmitAChoiceButNotThoseThatMoveInThePrompt) {
    for (std::string key : {"\r", "\x1b", "1", "3", "9", "0", "y", "Y", "n", "N"})
        EXPECT_TRUE(is_answer_key(key)) << testing::PrintToString(key);
    for (std::string key : {"\x1b[A", "\x1b[B", "\x1bOA", "\t", "\x1b[Z", "a", " ", "", "1\r", "yes", "\r\r",
                            "\x1b[200~1\x1b[201~", "\x03", "\n"})
        EXPECT_FALSE(is_answer_key(key)) << testing::PrintToString(key);
}

// Gaps are truncated to whole milliseconds before the test, so 1,000.9 ms still counts as 1,000
// and stays in the burst. Only a gap above 1,000 ms moves burst_start.
TEST(OutputBurst, GapOfAtLeast1001msStartsANewBurst) {
    const auto t0 = SessionClock::time_point{} + 100s;
    struct Case {
        SessionClock::duration gap;
        bool new_burst;
    } cases[] = {
        {1000ms, false},
        {1000900us, false},  // 1,000.9 ms truncates to 1,000
        {1001ms, true},
        {5s, true},
        {-3s, false},  // a clock reading earlier than last_output counts as no gap
    };
    for (const auto& c : cases) {
        // A fresh TabShared per case, with last_output and burst_start both at t0, so each result
        // depends only on its own gap.
        TabShared s;
        s.last_output = s.burst_start = t0;
        record_output(s, t0 + c.gap, std::nullopt);
        EXPECT_EQ(s.burst_start == t0 + c.gap, c.new_burst) << c.gap.count();
        // last_output follows the chunk's time in every case, a negative gap included, so the next
        // gap is measured from it.
        EXPECT_EQ(s.last_output, t0 + c.gap);
    }
    // The folder report is optional: nullopt keeps working_folder, a value replaces it.
    TabShared s;
    s.working_folder = "/start";
    record_output(s, t0, std::nullopt);
    EXPECT_EQ(s.working_folder, "/start") << "a chunk without a report keeps the folder";
    record_output(s, t0, "/next");
    EXPECT_EQ(s.working_folder, "/next");
}

// Matching ignores letter case, as the upper-case Windows path shows. "C:\cmd\pwsh.exe" still
// counts as PowerShell and "/home/cmdr/bin/zsh" as Zsh, while sh and fish fall to Other.
TEST(PromptHook, ChosenByTheShellText) {
    struct Case {
        std::string shell;
        ShellKind kind;
    } cases[] = {
        {"C:\\Program Files\\PowerShell\\7\\pwsh.exe", ShellKind::PowerShell},
        {"C:\\WINDOWS\\System32\\WindowsPowerShell\\v1.0\\POWERSHELL.EXE", ShellKind::PowerShell},
        {"C:\\cmd\\pwsh.exe", ShellKind::PowerShell},  // PowerShell is tested first
        {"C:\\Windows\\System32\\cmd.exe", ShellKind::Cmd},
        {"C:\\tools\\mycmdshell.exe", ShellKind::Cmd},
        {"C:\\Git\\bin\\bash.exe", ShellKind::Bash},
        {"/bin/bash", ShellKind::Bash},
        {"/usr/bin/zsh", ShellKind::Zsh},
        {"/home/cmdr/bin/zsh", ShellKind::Zsh},
        {"/bin/sh", ShellKind::Other},
        {"fish", ShellKind::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(shell_kind(c.shell), c.kind) << c.shell;
}

TEST(PromptHook, PowerShellAndCmdForms) {
    // The exact length and opening pin the script's text, so any edit to powershell_prompt_script
    // must update these expectations.
    EXPECT_EQ(powershell_prompt_script().size(), 213u);
    EXPECT_TRUE(powershell_prompt_script().starts_with("$global:__ov_prompt = $function:prompt; "));
    EXPECT_NE(powershell_prompt_script().find("[Console]::Write(\"$([char]27)]9;9;`\"$p`\"$([char]7)\")"),
              std::string_view::npos);
    EXPECT_EQ(cmd_prompt_value(), "$e]9;9;$P$e\\$P$G");

    // PowerShell is hooked through arguments alone: the script runs through -Command after
    // -NoExit, and no environment entry is added.
    platform::PtyCommand pwsh("pwsh.exe");
    add_prompt_hook(pwsh, pwsh.program, std::nullopt);
    EXPECT_EQ(pwsh.args, (std::vector<std::string>{"-NoLogo", "-NoExit", "-Command",
                                                   std::string(powershell_prompt_script())}));
    EXPECT_TRUE(pwsh.env.empty());

    // cmd is hooked through a single PROMPT variable carrying cmd_prompt_value, with no arguments.
    platform::PtyCommand cmd("C:\\Windows\\System32\\cmd.exe");
    add_prompt_hook(cmd, cmd.program, std::nullopt);
    EXPECT_TRUE(cmd.args.empty());
    ASSERT_EQ(cmd.env.size(), 1u);
    EXPECT_EQ(cmd.env[0].name, "PROMPT");
    EXPECT_EQ(cmd.env[0].value, std::string(cmd_prompt_value()));

    // A shell of kind Other is left untouched. A nullopt hook folder works for all three because
    // none of them needs files.
    platform::PtyCommand sh("/bin/sh");
    add_prompt_hook(sh, sh.program, std::nullopt);
    EXPECT_TRUE(sh.args.empty());
    EXPECT_TRUE(sh.env.empty());
}

// The bash and zsh hook files land in a folder of any name, replace a stale
// copy whole, and replace whatever entry stands in their place (a pipe would
// hold a writer up) rather than writing through it.
TEST(PromptHook, FilesAreWrittenInAnyFolderAndReplaceStaleOnes) {
    // The folder name mixes accented and CJK letters, so the path must survive UTF-8 conversion
    // both ways, and add_prompt_hook must create the nested folders itself.
    test::TempDir tmp;
    const auto hooks = tmp.path() / platform::path_from_utf8("café 東京") / "shell";
    platform::PtyCommand bash("/usr/bin/bash");
    add_prompt_hook(bash, bash.program, hooks);
    // Bash gets two arguments, the second being the rcfile's path in UTF-8.
    ASSERT_EQ(bash.args.size(), 2u);
    EXPECT_EQ(bash.args[1], platform::path_to_utf8(hooks / "bashrc"));
    EXPECT_EQ(test::file_text(hooks / "bashrc"), bash_hook_rcfile());

    std::ofstream(hooks / "bashrc", std::ios::binary) << "stale";
#ifndef _WIN32
    std::filesystem::create_directories(hooks / "zsh");
    // mkfifo exists only off Windows. After the calls below, .zshrc must be a regular file with
    // the hook text, not the FIFO.
    ASSERT_EQ(::mkfifo((hooks / "zsh" / ".zshrc").c_str(), 0600), 0);
#endif
    // zsh is given as a bare name, and its files go into a zsh subfolder of the hook folder.
    platform::PtyCommand again("/usr/bin/bash"), zsh("zsh");
    add_prompt_hook(again, again.program, hooks);
    add_prompt_hook(zsh, zsh.program, hooks);
    EXPECT_EQ(test::file_text(hooks / "bashrc"), bash_hook_rcfile());
    EXPECT_EQ(test::file_text(hooks / "zsh" / ".zshenv"), zsh_hook_zshenv());
    EXPECT_TRUE(std::filesystem::is_regular_file(hooks / "zsh" / ".zshrc"));
    EXPECT_EQ(test::file_text(hooks / "zsh" / ".zshrc"), zsh_hook_zshrc());
}

TEST(TabId, ProcessIdAndCounter) {
    // An id is the process id, a dash and a counter shared by the whole process. The test
    // therefore reads the first counter instead of assuming a value, then expects the next two in
    // sequence.
    const std::string prefix = std::to_string(platform::current_pid()) + "-";
    std::string a = next_tab_id(), b = next_tab_id(), c = next_tab_id();
    ASSERT_TRUE(a.starts_with(prefix));
    const auto n = std::stoull(a.substr(prefix.size()));
    EXPECT_GE(n, 1u);
    EXPECT_EQ(b, prefix + std::to_string(n + 1));
    EXPECT_EQ(c, prefix + std::to_string(n + 2));
}

TEST(TabEnvironment, SetAndRemoved) {
    platform::PtyCommand cmd("sh");
    // Entries are appended in this fixed order. NO_COLOR carries no value, which marks it for
    // removal rather than setting it.
    add_tab_environment(cmd, "7-3");
    std::vector<std::pair<std::string, std::optional<std::string>>> got;
    for (const auto& e : cmd.env) got.emplace_back(e.name, e.value);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                       {"NO_COLOR", std::nullopt},
                       {"TERM", "xterm-256color"},
                       {"COLORTERM", "truecolor"},
                       {"TERM_PROGRAM", "orvane"},
                       {"ORVANE_TAB_ID", "7-3"},
                   }));
}

// The main thread holds the lock, so every waiter must queue. queued() counts the holder too, so
// waiter i is in line once it reaches i + 2.
TEST(FairLock, ServesWaitersInArrivalOrder) {
    FairLock lock;
    std::vector<int> order;
    std::vector<std::thread> waiters;
    lock.lock();
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&, i] {
            lock.lock();
            order.push_back(i);
            lock.unlock();
        });
        // Each waiter queues before the next starts.
        while (lock.queued() < static_cast<std::uint64_t>(i) + 2) std::this_thread::yield();
    }
    // Releasing lets the queue drain, and order, only touched under the lock, must come back 0 to
    // 3.
    lock.unlock();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(InputQueue, ClosesWhenEverySenderIsGoneAfterDeliveringWhatWasQueued) {
    InputQueue q = make_input_queue();
    // Copies of a sender share one queue, which closes only after every copy is released.
    InputSender second = q.sender;
    EXPECT_TRUE(q.sender.send("a"));
    EXPECT_TRUE(second.send("b"));
    q.sender.release();
    EXPECT_TRUE(second.send("c"));
    second.release();
    // Closing drops nothing already queued: the receiver gets all three chunks in order, then
    // nullopt.
    EXPECT_EQ(q.receiver.recv(), "a");
    EXPECT_EQ(q.receiver.recv(), "b");
    EXPECT_EQ(q.receiver.recv(), "c");
    EXPECT_EQ(q.receiver.recv(), std::nullopt);

    // Once the receiver is gone, send returns false.
    InputQueue gone = make_input_queue();
    { InputReceiver drop = std::move(gone.receiver); }
    EXPECT_FALSE(gone.sender.send("lost")) << "sending after the writer ended fails quietly";
}

// Replies to a program's queries wait to be written within a fixed budget;
// what the user sends is never refused, so it never waits behind more.
TEST(InputQueue, RepliesAreBoundedButUserInputIsNot) {
    // Queue the same reply until send_reply refuses, adding up the bytes it accepted.
    InputQueue q = make_input_queue();
    const std::string reply = "\x1b[1;1R";
    std::size_t queued = 0;
    while (q.sender.send_reply(reply)) queued += reply.size();
    // The budget counts bytes: what was accepted fits, and one more reply would not.
    EXPECT_LE(queued, kPendingReplyBytes);
    EXPECT_GT(queued + reply.size(), kPendingReplyBytes);
    // User input four times the budget is still accepted, and replies stay refused after it.
    EXPECT_TRUE(q.sender.send(std::string(kPendingReplyBytes * 4, 'k')));
    EXPECT_FALSE(q.sender.send_reply(reply));
    // The first reply was queued first, so it comes out first and frees room for exactly one more.
    EXPECT_EQ(q.receiver.recv(), reply);  // one written: room for one more
    EXPECT_TRUE(q.sender.send_reply(reply));
    EXPECT_FALSE(q.sender.send_reply(reply));
}
