#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cmd_bash_word.h"
#include "platform/win32/child_start.h"
#include "platform/win32/wide_text.h"

using namespace orvane::platform;
namespace fs = std::filesystem;

// The hook command's first word as cmd.exe runs it for Claude Code (Node's
// shell form: cmd.exe /d /s /c "<command>"), in folders whose names cmd
// would otherwise split or act on. A batch file stands in for the program:
// cmd finds either by the same first word.
TEST(CmdAndBashWord, CmdRunsTheProgramAtThePath) {
    const fs::path root = fs::temp_directory_path() / ("orvane-word-" + std::to_string(::GetCurrentProcessId()));
    int n = 0;
    for (const wchar_t* name : {L"Ann Lee", L"o'neil & co (x)", L"a,b;c=d^e", L"caf\u00e9"}) {
        const fs::path dir = root / name;
        fs::create_directories(dir);
        const fs::path out = root / ("out" + std::to_string(n++) + ".txt");
        std::ofstream(dir / "orvane.cmd") << "@echo ran:%1:%2> \"" << utf8_from_wide(out.wstring()) << "\"\r\n";
        std::string path = utf8_from_wide((dir / "orvane.cmd").wstring());
        for (char& c : path)
            if (c == '\\') c = '/';
        const std::string command = cmd_and_bash_word(path) + " hook working";
        ChildStart start;
        start.argv = {"cmd.exe"};
        start.command_line = L"cmd.exe /d /s /c \"" + wide_from_utf8(command) + L"\"";
        start.flags = CREATE_NO_WINDOW;
        std::string error;
        auto child = start_child(start, error);
        ASSERT_TRUE(child) << error;
        ::CloseHandle(child->thread);
        EXPECT_EQ(::WaitForSingleObject(child->process, 60000), WAIT_OBJECT_0);
        ::CloseHandle(child->process);
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        std::string got = text.str();
        while (!got.empty() && (got.back() == '\n' || got.back() == '\r' || got.back() == ' ')) got.pop_back();
        EXPECT_EQ(got, "ran:hook:working") << command;
    }
    fs::remove_all(root);
}
