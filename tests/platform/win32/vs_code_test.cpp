/*
 * Tests how the editor is started from a tab's folder. vs_code_command_line turns the path of the
 * `code` found on PATH into a full command line, and open_in_vs_code must run that program, not a
 * same-named script sitting in the folder. A batch file is run through cmd.exe with /d /s /c and
 * its quoted path wrapped in an outer pair of quotes, while an .exe runs directly. A path holding
 * %, !, a double quote or a newline gives no command line at all. The tests swap PATH with
 * ScopedPath and see the real run through a file the script writes.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/open_default.h"
#include "platform/win32/vs_code_command.h"
#include "platform/win32/wide_text.h"

using namespace orvane::platform;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The interpreter path passed in, which every batch-file line below starts with.
const std::wstring kCmd = L"C:\\Windows\\System32\\cmd.exe";

// Binary mode keeps the \r\n line ends exactly as written for cmd.
void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// PATH for the length of one test.
class ScopedPath {
public:
    // The buffer holds 32768 wide characters, the largest size an environment value can have; n is
    // the number of characters copied.
    explicit ScopedPath(const std::wstring& value) {
        wchar_t buf[32768];
        const DWORD n = ::GetEnvironmentVariableW(L"PATH", buf, 32768);
        old_ = std::wstring(buf, n);
        ::SetEnvironmentVariableW(L"PATH", value.c_str());
    }
    // Runs on scope exit, so PATH comes back even when an assertion ends the test early.
    ~ScopedPath() { ::SetEnvironmentVariableW(L"PATH", old_.c_str()); }

private:
    std::wstring old_;
};

}  // namespace

TEST(VsCode, BatchFilesRunThroughCmdByTheirQuotedFullPath) {
    struct Case {
        std::wstring code;
        std::optional<std::wstring> line;
    };
    const std::vector<Case> cases = {
        {L"C:\\Users\\a\\AppData\\Local\\Programs\\Microsoft VS Code\\bin\\code.cmd",
         L"\"C:\\Windows\\System32\\cmd.exe\" /d /s /c \"\"C:\\Users\\a\\AppData\\Local\\Programs\\Microsoft VS "
         L"Code\\bin\\code.cmd\" .\""},
        // & and parentheses are literal inside the quotes.
        {L"C:\\Program Files (x86)\\A&B\\code.BAT",
         L"\"C:\\Windows\\System32\\cmd.exe\" /d /s /c \"\"C:\\Program Files (x86)\\A&B\\code.BAT\" .\""},
        {L"C:\\VS Code\\code.exe", L"\"C:\\VS Code\\code.exe\" ."},
        {L"C:\\100%\\code.cmd", std::nullopt},
        {L"C:\\a!b!\\code.cmd", std::nullopt},
        {L"C:\\a\"b\\code.cmd", std::nullopt},
        {L"C:\\a\nb\\code.cmd", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(vs_code_command_line(kCmd, c.code), c.line) << utf8_from_wide(c.code);
}

// A code.bat planted in the tab's folder must never run: the `code` on PATH
// does, in that folder, with "." as its one argument.
TEST(VsCode, RunsTheCodeOnPathNotOneInTheFolder) {
    // The pid in the name keeps parallel runs apart, and the folder is removed first in case an
    // earlier run left it behind.
    const fs::path root = fs::temp_directory_path() / ("orvane-vscode-" + std::to_string(::GetCurrentProcessId()));
    fs::remove_all(root);
    const fs::path tab = root / "tab folder";
    const fs::path bin = root / "b&n (x)";
    fs::create_directories(tab);
    fs::create_directories(bin);
    const fs::path planted = root / "planted.txt", ran = root / "ran.txt";
    // Both decoys in the tab folder write planted.txt, so any run of them shows up as that file.
    write_file(tab / "code.bat", "@echo planted> \"" + utf8_from_wide(planted.wstring()) + "\"\r\n");
    write_file(tab / "code.cmd", "@echo planted> \"" + utf8_from_wide(planted.wstring()) + "\"\r\n");
    // The real script records its current folder and its first two arguments, separated by |; the
    // ^ stops cmd from reading | as a pipe.
    write_file(bin / "code.cmd", "@echo %CD%^|%1^|%2> \"" + utf8_from_wide(ran.wstring()) + "\"\r\n");
    {
        // A relative entry would lead back to the tab's folder.
        ScopedPath path(L".;" + bin.wstring());
        // PATH is restored when this block ends, once the launch has been made.
        ASSERT_TRUE(open_in_vs_code(utf8_from_wide(tab.wstring())));
    }
    // The launch does not wait for the script: poll up to 60 s for its file, then allow 200 ms for
    // the write to finish.
    for (auto end = std::chrono::steady_clock::now() + 60s;
         !fs::exists(ran) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(200ms);
    // echo ends its line with a space and \r\n, which are trimmed here.
    std::string out = read_file(ran);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    // Expected: the tab folder as the current folder, "." as the first argument and an empty
    // second argument.
    EXPECT_EQ(out, utf8_from_wide(tab.wstring()) + "|.|");
    EXPECT_FALSE(fs::exists(planted));
    fs::remove_all(root);
}

// With only relative PATH entries there is no `code` to run, and the planted code.bat must not
// stand in for one.
TEST(VsCode, NoCodeOnPathIsAFailure) {
    const fs::path tab = fs::temp_directory_path() / ("orvane-vscode-none-" + std::to_string(::GetCurrentProcessId()));
    fs::create_directories(tab);
    write_file(tab / "code.bat", "@exit 0\r\n");
    {
        ScopedPath path(L".;relative\\bin");
        EXPECT_FALSE(open_in_vs_code(utf8_from_wide(tab.wstring())));
    }
    fs::remove_all(tab);
}
