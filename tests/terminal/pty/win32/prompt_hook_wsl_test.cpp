/*
 * Checks on Windows that is_wsl_launcher accepts bash.exe and wsl.exe only when they sit directly
 * in the system folder, whatever the letter case or slash. It also checks that add_prompt_hook, in
 * consequence, leaves WSL's bash untouched while Git Bash still gets an --rcfile argument.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"
#include "platform/wsl.h"
#include "support/temp_dir.h"
#include "terminal/pty/prompt_hook.h"

using namespace orvane;

namespace {

std::string system_folder() {
    wchar_t dir[MAX_PATH];
    // GetSystemDirectoryW returns the length without the terminator, so the string takes exactly n
    // characters.
    const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
    return platform::utf8_from_wide(std::wstring(dir, n));
}

// Upper-cases ASCII only, enough to show the check ignores case in both folder and file name.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

// WSL's bash gets no --rcfile (it could not read the Windows path); Git
// Bash's does.
TEST(PromptHook, WslBashGetsNoHookGitBashDoes) {
    const std::string system = system_folder();
    for (const std::string& wsl : {system + "\\bash.exe", upper(system) + "/BASH.EXE", system + "\\wsl.exe"})
        EXPECT_TRUE(platform::is_wsl_launcher(wsl)) << wsl;
    for (const std::string& other : {std::string("C:\\Program Files\\Git\\bin\\bash.exe"), system + "\\cmd.exe",
                                     system + "\\sub\\bash.exe", std::string("no-such-bash-anywhere.exe")})
        EXPECT_FALSE(platform::is_wsl_launcher(other)) << other;

    test::TempDir tmp;
    platform::PtyCommand wsl_bash(system + "\\bash.exe");
    add_prompt_hook(wsl_bash, wsl_bash.program, tmp.path());
    EXPECT_TRUE(wsl_bash.args.empty());
    EXPECT_TRUE(wsl_bash.env.empty());

    platform::PtyCommand git_bash("C:\\Program Files\\Git\\bin\\bash.exe");
    add_prompt_hook(git_bash, git_bash.program, tmp.path());
    ASSERT_EQ(git_bash.args.size(), 2u);
    EXPECT_EQ(git_bash.args[0], "--rcfile");
}
