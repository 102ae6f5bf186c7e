#include "platform/pty.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/path_text.h"
#include "platform/system.h"
#include "platform/win32/base_environment.h"
#include "platform/win32/wide_text.h"
#include "support/pty_session.h"

using namespace orvane::platform;
using orvane::test::PtySession;
using orvane::test::read_to_end;
using orvane::test::start_in_pty;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// How long a test waits for the output to end: Wine's console host is slow to end its output.
constexpr std::chrono::seconds kOutputEnds = 60s;

PtyCommand cmd(const std::string& line) {
    PtyCommand c("cmd.exe");
    c.arg("/d");
    c.arg("/c");
    c.arg(line);
    return c;
}

bool wine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Wine's console host hands its output to the pipe only when this
// program's own output goes to a terminal.
bool console_output_reaches_us() {
    DWORD mode = 0;
    return !wine() || ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

#define SKIP_WITHOUT_CONSOLE_OUTPUT()                                                                      \
    if (!console_output_reaches_us())                                                                      \
    GTEST_SKIP() << "under Wine the console host's output reaches the pipe only when the test runs on a " \
                    "terminal (scripts/test-windows.sh runs it so)"

}  // namespace

TEST(Pty, OutputEnvironmentFolderAndExitStatus) {
    SKIP_WITHOUT_CONSOLE_OUTPUT();
    const fs::path dir = fs::temp_directory_path();
    ::SetEnvironmentVariableW(L"ORVANE_PTY_REMOVED", L"x");
    PtyCommand c = cmd("cd & echo [%ORVANE_PTY_SET%] [%ORVANE_PTY_REMOVED%] & exit 7");
    c.env_set("orvane_pty_set", "first");
    c.env_set("ORVANE_PTY_SET", "value");  // one name whatever its case
    c.env_remove("Orvane_Pty_Removed");
    c.set_cwd(utf8_from_wide(dir.wstring()));
    PtySession s = start_in_pty(c);
    ASSERT_TRUE(s.child && s.reader);
    EXPECT_TRUE(s.child->pid());
    EXPECT_TRUE(s.child->start_time());
    const std::string out = read_to_end(*s.reader, kOutputEnds);
    std::wstring d = dir.wstring();
    while (d.size() > 3 && d.back() == L'\\') d.pop_back();
    EXPECT_NE(out.find(utf8_from_wide(d)), std::string::npos) << out;
    EXPECT_NE(out.find("[value] [%ORVANE_PTY_REMOVED%]"), std::string::npos) << out;
    EXPECT_EQ(s.child->exit_status(), 7);
    EXPECT_FALSE(s.child->kill());
}

// Without a folder the program starts in the user's profile folder, the
// known folder every other place uses; a failure status comes back as
// cmd.exe's %ERRORLEVEL% shows it.
TEST(Pty, StartsInTheProfileFolderAndKeepsAFailureStatus) {
    SKIP_WITHOUT_CONSOLE_OUTPUT();
    const auto home = home_dir();
    ASSERT_TRUE(home);
    PtySession s = start_in_pty(cmd("cd & exit -1073741515"));
    ASSERT_TRUE(s.child && s.reader);
    const std::string out = read_to_end(*s.reader, kOutputEnds);
    EXPECT_NE(out.find(path_to_utf8(*home)), std::string::npos) << out;
    EXPECT_EQ(s.child->exit_status(), static_cast<int>(0xC0000135u));
}

TEST(Pty, InputIsWrittenAndKillEndsTheOutput) {
    SKIP_WITHOUT_CONSOLE_OUTPUT();
    PtyCommand c("cmd.exe");
    c.arg("/d");
    c.arg("/q");
    PtySession s = start_in_pty(c);
    ASSERT_TRUE(s.child && s.reader);
    std::string error;
    auto writer = s.pair.master->take_writer(error);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(s.pair.master->take_writer(error));
    EXPECT_FALSE(s.pair.master->take_reader(error));
    ASSERT_TRUE(writer->write_all("echo typed-%OS%\r", 16));
    std::string out;
    char buf[4096];
    for (auto end = std::chrono::steady_clock::now() + 20s;
         out.find("typed-Windows_NT") == std::string::npos && std::chrono::steady_clock::now() < end;) {
        long n = s.reader->read(buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    EXPECT_NE(out.find("typed-Windows_NT"), std::string::npos) << out;
    EXPECT_EQ(s.child->exit_status(), std::nullopt);
    EXPECT_TRUE(s.child->kill());
    read_to_end(*s.reader, kOutputEnds);
}

// Resizing reaches the console host; Wine's host ignores the call.
TEST(Pty, ResizeIsKept) {
    std::string error;
    auto pair = open_pty({24, 80}, error);
    ASSERT_TRUE(pair) << error;
    ASSERT_TRUE(pair->master->size());
    EXPECT_EQ(pair->master->size()->cols, 80);
    if (pair->master->resize({40, 100})) {
        EXPECT_EQ(pair->master->size()->rows, 40);
        EXPECT_EQ(pair->master->size()->cols, 100);
    } else {
        EXPECT_TRUE(wine()) << "resize failed";
    }
}

// The master can go first: the pending read ends, the program with it.
TEST(Pty, ReleasingTheMasterEndsAPendingRead) {
    // Waits for a line of input, printing nothing.
    PtySession s = start_in_pty(cmd("set /p x="));
    ASSERT_TRUE(s.child && s.reader);
    auto pending = std::async(std::launch::async, [&] {
        char buf[4096];
        while (s.reader->read(buf, sizeof buf) > 0) {
        }
    });
    std::this_thread::sleep_for(300ms);
    s.pair.master.reset();
    EXPECT_EQ(pending.wait_for(20s), std::future_status::ready);
    for (int i = 0; i < 200 && !s.child->exit_status(); ++i) std::this_thread::sleep_for(50ms);
    if (!s.child->exit_status()) {
        s.child->kill();
        ADD_FAILURE() << "the program outlived its console";
    }
}

TEST(Pty, StartErrorsAreReported) {
    std::string error;
    auto pair = open_pty({}, error);
    ASSERT_TRUE(pair) << error;
    EXPECT_FALSE(pair->slave->spawn(PtyCommand("orvane-no-such-shell"), error));
    EXPECT_FALSE(error.empty());
    PtyCommand c("cmd.exe");
    c.set_cwd("C:\\orvane-no-such-folder");
    error.clear();
    EXPECT_FALSE(pair->slave->spawn(c, error));
    EXPECT_FALSE(error.empty());
}

TEST(BaseEnvironment, SystemThenUserWithThePathsJoined) {
    const NamedValues system{{"Path", "C:\\Windows"}, {"USERNAME", "SYSTEM"}, {"TEMP", "C:\\Temp"}, {"OS", "Windows_NT"}};
    const NamedValues user{{"PATH", "C:\\Users\\me\\bin"}, {"temp", "C:\\Users\\me\\Temp"}, {"EDITOR", "vim"}};
    auto changes = registry_overlay(system, user);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& c : changes) got.emplace_back(c.name, c.value.value_or("<removed>"));
    // Applied in order, the user's temp replaces the system's.
    const std::vector<std::pair<std::string, std::string>> want{
        {"Path", "C:\\Windows;C:\\Users\\me\\bin"},
        {"TEMP", "C:\\Temp"},
        {"OS", "Windows_NT"},
        {"temp", "C:\\Users\\me\\Temp"},
        {"EDITOR", "vim"},
    };
    EXPECT_EQ(got, want);
    // Without a user Path the system's stands alone.
    auto lone = registry_overlay({{"PATH", "C:\\A"}}, {});
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0].value, "C:\\A");
}

// A program started with its output redirected (to a file, a pipe) must not
// hand those handles to the console's child, which would write there
// instead of to its console: the tab would stay blank.
TEST(Pty, TheChildDoesNotWriteToThisProgramsRedirectedOutput) {
    if (wine())
        GTEST_SKIP() << "Wine's console host gives a child started with null handles none of its own, and one "
                        "started without them this program's redirected ones: only Windows can pass";
    const fs::path file = fs::temp_directory_path() / ("orvane-redirected-" + std::to_string(::GetCurrentProcessId()));
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE redirected = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                      CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(redirected, INVALID_HANDLE_VALUE);
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE), err = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, redirected);
    ::SetStdHandle(STD_ERROR_HANDLE, redirected);
    PtySession s = start_in_pty(cmd("echo redirected-marker & echo redirected-marker 1>&2"));
    ::SetStdHandle(STD_OUTPUT_HANDLE, out);
    ::SetStdHandle(STD_ERROR_HANDLE, err);
    ASSERT_TRUE(s.child && s.reader);
    std::string seen;
    if (console_output_reaches_us()) {
        seen = read_to_end(*s.reader, kOutputEnds);
    } else {
        for (int i = 0; i < 600 && !s.child->exit_status(); ++i) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(s.child->exit_status());
    ::CloseHandle(redirected);
    EXPECT_EQ(fs::file_size(file), 0u) << "the child wrote to the redirected output";
    if (console_output_reaches_us())
        EXPECT_NE(seen.find("redirected-marker"), std::string::npos) << seen;
    s.child->kill();
    std::error_code ec;
    fs::remove(file, ec);  // Wine's console host may still hold it a moment
}
