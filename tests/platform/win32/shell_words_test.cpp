#include "platform/shell_words.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/wide_text.h"

using namespace orvane::platform;

TEST(DroppedFiles, DoubleQuotedUnlessPowerShellWouldExpandTheName) {
    struct Case {
        std::vector<std::string> paths;
        std::string typed;
    } cases[] = {
        {{R"(C:\a b.txt)", R"(D:\c)"}, R"("C:\a b.txt" "D:\c")"},
        // Nothing a file name can hold does more than name inside cmd's quotes.
        {{R"(C:\50% & ^! (x).txt)"}, R"("C:\50% & ^! (x).txt")"},
        // PowerShell runs $(...) and reads ` and its typographic double
        // quotes inside double quotes: single quotes hold such a name.
        {{R"(C:\a $(calc).txt)"}, R"('C:\a $(calc).txt')"},
        {{"C:\\it's `n.txt"}, "'C:\\it''s `n.txt'"},
        {{"C:\\a\u201d; calc; \u201cb.txt"}, "'C:\\a\u201d; calc; \u201cb.txt'"},
        {{"C:\\it\u2019s $x.txt", R"(C:\plain)"}, "'C:\\it\u2019\u2019s $x.txt' \"C:\\plain\""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dropped_files_bytes(c.paths), c.typed) << c.typed;
}

TEST(HookExePath, ForwardSlashesAndQuotesWhenTheLongPathStays) {
    struct Case {
        std::wstring exe;
        std::string word;
    } cases[] = {
        // No such file: no short form, so the path itself.
        {LR"(C:\no such\orvane.exe)", R"("C:/no such/orvane.exe")"},
        {LR"(\\?\\\?\C:\nope\orvane.exe)", "C:/nope/orvane.exe"},
        // Quoted for bash and cmd alike: both keep ' & ( inside double quotes.
        {LR"(C:\no such\o'neil & co (x)\orvane.exe)", R"("C:/no such/o'neil & co (x)/orvane.exe")"},
        {LR"(C:\nope\$x\orvane.exe)", R"("C:/nope/\$x/orvane.exe")"},
        {std::wstring(LR"(C:\nope\caf)") + wchar_t(0xD800) + L".exe", "\"C:/nope/caf\xef\xbf\xbd.exe\""},
    };
    for (const auto& c : cases) EXPECT_EQ(hook_exe_path(c.exe), c.word) << c.word;
}

TEST(HookExePath, AnExistingPathTakesItsShortForm) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::filesystem::path dir = std::filesystem::path(temp) / L"orvane hook test folder";
    std::filesystem::create_directories(dir);
    const std::filesystem::path exe = dir / L"orvane.exe";
    std::ofstream(exe).put('x');
    wchar_t short_form[1024];
    const DWORD n = GetShortPathNameW(exe.c_str(), short_form, 1024);
    ASSERT_GT(n, 0u);
    std::string expected = utf8_from_wide(std::wstring(short_form, n));
    for (char& c : expected)
        if (c == '\\') c = '/';
    if (expected.find(' ') != std::string::npos) expected = '"' + expected + '"';
    EXPECT_EQ(hook_exe_path(exe), expected);
    EXPECT_EQ(expected.find(' '), std::string::npos) << "the short form of a folder with blanks has none";
    std::filesystem::remove_all(dir);
}
