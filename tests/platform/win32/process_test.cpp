/*
 * Tests the process layer against the system's own behaviour. Command-line quoting is checked by
 * splitting it again with CommandLineToArgvW, and batch-file arguments are screened. run_process
 * is checked for captured output, exit code, working folder, environment changes, stdin, and
 * time-outs that end the whole tree. find_program is checked for its PATH and PATHEXT search.
 * Several tests start the helper program through helper_argv and helper_mode and read its reply
 * with helper_answer.
 */
#include "platform/process.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "helper.h"
#include "platform/win32/command_line.h"
#include "platform/win32/wide_text.h"

using namespace orvane::platform;
using orvane::test::helper_answer;
using orvane::test::helper_argv;
using orvane::test::helper_mode;
namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test processes running at the same time apart;
// create_directories leaves an existing folder as it is and throws on failure.
fs::path temp_folder(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::GetCurrentProcessId()));
    fs::create_directories(p);
    return p;
}

}  // namespace

// Each vector must come back whole from the system's own split.
TEST(CommandLine, QuotedSoTheSystemSplitGivesTheVectorBack) {
    // Each case holds something the quoting must survive: blanks, an empty argument, embedded
    // quotes, trailing backslashes, backslash runs before a quote, a tab, and non-ASCII text.
    const std::vector<std::vector<std::wstring>> cases = {
        {L"prog", L"plain"},
        {L"prog", L"two words", L""},
        {L"prog", L"say \"hi\""},
        {L"prog", L"C:\\trailing\\", L"C:\\a b\\"},
        {L"prog", L"back\\\\\"slash", L"\\\\server\\share"},
        {L"prog", L"tab\there", L"caf\u00e9 \u4e2d"},
    };
    for (const auto& argv : cases) {
        const std::wstring line = quote_command_line(argv);
        int count = 0;
        // CommandLineToArgvW returns a single LocalAlloc block, so the one LocalFree after copying
        // releases every string.
        wchar_t** parts = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_TRUE(parts);
        std::vector<std::wstring> back(parts, parts + count);
        ::LocalFree(parts);
        EXPECT_EQ(back, argv) << utf8_from_wide(line);
    }
    // Arguments without blanks stay bare, and the empty one becomes "" so the split does not drop
    // it.
    EXPECT_EQ(quote_command_line({L"a", L"b c", L""}), L"a \"b c\" \"\"");
}

TEST(CommandLine, BatchFilesRefuseWhatTheirProcessorWouldAct) {
    EXPECT_TRUE(is_batch_file(L"C:\\x\\setup.CMD"));
    EXPECT_TRUE(is_batch_file(L"run.bat"));
    EXPECT_FALSE(is_batch_file(L"git.exe"));
    EXPECT_TRUE(safe_for_batch_file({L"plain", L"C:\\a b\\c.txt"}));
    // Each holds a character cmd.exe acts on: & and | chain commands, % and ! expand variables, ^
    // escapes, < redirects, and a quote ends quoting.
    for (const wchar_t* bad : {L"a&calc", L"x|y", L"%PATH%", L"\"q", L"a^b", L"<in", L"!v!"})
        EXPECT_FALSE(safe_for_batch_file({bad})) << utf8_from_wide(bad);
}

TEST(RunProcess, CapturesOutputErrorAndExitCode) {
    // A bound long past any load: a child that never lets go of its pipes
    // fails here with what it wrote instead of hanging the run.
    auto r = run_process({"cmd.exe", "/c", "echo", "out", "&", "echo", "err", "1>&2", "&", "exit", "3"},
                         {.timeout = std::chrono::seconds(60)});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_FALSE(r.timed_out) << "out: " << r.out << " err: " << r.err;
    // echo keeps the blank before &, so stdout is "out " followed by CRLF.
    EXPECT_EQ(r.out, "out \r\n");
    EXPECT_EQ(r.err.substr(0, 3), "err");  // cmd.exe pads a redirected echo with blanks
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_FALSE(r.success());
}

// The argument vector reaches the child as it was given, whatever it holds.
TEST(RunProcess, ArgumentsArriveWhole) {
    const std::vector<std::string> args{"a b", "", "say \"hi\"", "C:\\dir\\", "caf\xc3\xa9", "%PATH%"};
    auto r = run_process(helper_argv(args), {.env = {helper_mode("args")}});
    ASSERT_TRUE(r.started) << r.error;
    // The expected reply puts | after each argument, so the empty one shows as || and %PATH%
    // arrives unexpanded.
    EXPECT_EQ(helper_answer(r.out), "a b||say \"hi\"|C:\\dir\\|caf\xc3\xa9|%PATH%|");
}

TEST(RunProcess, WorkingFolderEnvironmentAndStdin) {
    const fs::path dir = temp_folder("orvane-process");
    ::SetEnvironmentVariableW(L"ORVANE_TEST_REMOVE", L"x");
    ProcessOptions o;
    o.cwd = utf8_from_wide(dir.wstring());
    // Names are one whatever their case: the second change replaces the first.
    o.env = {{"orvane_test_set", "first"}, {"ORVANE_TEST_SET", "value"}, {"Orvane_Test_Remove", std::nullopt}};
    auto r = run_process({"cmd.exe", "/c", "cd", "&", "set", "ORVANE_TEST"}, o);
    ASSERT_TRUE(r.started) << r.error;
    // cd prints the working folder. set then lists only ORVANE_TEST_SET, which shows the variable
    // removed under a different case is gone.
    EXPECT_EQ(r.out, utf8_from_wide(dir.wstring()) + "\r\nORVANE_TEST_SET=value\r\n");

    auto piped = run_process(helper_argv(), {.env = {helper_mode("stdin")}, .stdin_data = "piped"});
    EXPECT_EQ(helper_answer(piped.out), "piped|complete");
    auto cut = run_process(helper_argv(), {.env = {helper_mode("stdin")}, .stdin_data = "twelve bytes"});
    // Against "complete" for the five bytes of "piped", the helper's reply shows it got only
    // "twelve b" and marked the input cut.
    EXPECT_EQ(helper_answer(cut.out), "twelve b|cut");
    // With no input given it reads the null device, which ends at once.
    auto none = run_process(helper_argv(), {.env = {helper_mode("stdin")}});
    EXPECT_EQ(helper_answer(none.out), "|complete");
    fs::remove_all(dir);
}

TEST(RunProcess, TimeoutKillsTheChildAndWhatItStarted) {
    auto start = std::chrono::steady_clock::now();
    auto r = run_process(helper_argv(), {.env = {helper_mode("tree")}, .timeout = std::chrono::seconds(6)});
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.exit_code, -1);
    // The 6-second bound ends the tree; the 30-second check proves run_process did not wait on the
    // child past it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // The grandchild was in the job the time-out ended.
    const std::string pid = helper_answer(r.out);
    ASSERT_NE(pid, "?");
    if (pid != "none") {
        // If OpenProcess fails, the grandchild has already gone and there is nothing to wait for.
        HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid)));
        if (h) {
            EXPECT_EQ(::WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
            ::CloseHandle(h);
        }
    }
}

TEST(RunProcess, MissingProgramAndUnsafeBatchArgumentsAreErrors) {
    auto r = run_process({"orvane-no-such-program"});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.empty());
    // An empty argument vector starts nothing.
    EXPECT_FALSE(run_process({}).started);

    const fs::path dir = temp_folder("orvane-batch");
    const fs::path bat = dir / "t.bat";
    std::ofstream(bat) << "@echo %1\r\n";
    const std::string bat_path = utf8_from_wide(bat.wstring());
    auto ok = run_process({bat_path, "fine"});
    ASSERT_TRUE(ok.started) << ok.error;
    EXPECT_EQ(ok.out, "fine\r\n");
    // The & in a batch argument is refused before any process starts, so the injected echo never
    // runs.
    auto refused = run_process({bat_path, "x&echo injected"});
    EXPECT_FALSE(refused.started);
    fs::remove_all(dir);
}

TEST(FindProgram, AbsolutePathEntriesAndPathextOnly) {
    const fs::path dir = temp_folder("orvane-search");
    std::ofstream(dir / "orvane-probe.exe") << "x";
    std::ofstream(dir / "orvane-probe.cmd") << "x";
    std::wstring old(32768, L'\0');
    // 32768 characters is the largest an environment value can be, so one read fits; the resize
    // keeps only the returned length.
    old.resize(::GetEnvironmentVariableW(L"PATH", old.data(), static_cast<DWORD>(old.size())));
    const std::wstring d = dir.wstring();

    // The current folder and relative entries are never searched.
    ::SetCurrentDirectoryW(d.c_str());
    ::SetEnvironmentVariableW(L"PATH", (L".;relative;" + old).c_str());
    // The probe sits in the current folder, yet with only "." and "relative" added it is not
    // found, and the error is ENOENT.
    EXPECT_FALSE(find_program("orvane-probe").path);
    EXPECT_EQ(find_program("orvane-probe").error, ENOENT);

    // A quoted absolute entry is searched, PATHEXT's order decides.
    ::SetEnvironmentVariableW(L"PATH", (L"\"" + d + L"\";" + old).c_str());
    ::SetEnvironmentVariableW(L"PATHEXT", L".CMD;.EXE");
    auto found = find_program("orvane-probe");
    ASSERT_TRUE(found.path);
    // With .CMD listed first, the .cmd file wins, and its extension takes PATHEXT's upper case.
    EXPECT_EQ(wide_from_utf8(*found.path), d + L"\\orvane-probe.CMD");
    ::SetEnvironmentVariableW(L"PATHEXT", nullptr);
    // With PATHEXT unset, the .exe is chosen over the .cmd. A name with its own extension keeps
    // that case, and an absolute path comes back as given.
    EXPECT_EQ(wide_from_utf8(*find_program("orvane-probe").path), d + L"\\orvane-probe.EXE");
    EXPECT_EQ(wide_from_utf8(*find_program("orvane-probe.exe").path), d + L"\\orvane-probe.exe");
    EXPECT_EQ(*find_program("C:\\x\\y.exe").path, "C:\\x\\y.exe");

    ::SetEnvironmentVariableW(L"PATH", old.c_str());
    ::SetCurrentDirectoryW(fs::temp_directory_path().wstring().c_str());
    fs::remove_all(dir);
}
