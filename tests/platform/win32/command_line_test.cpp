/*
 * Checks split_command_line against the C runtime's rules for splitting a Windows command line and
 * its conversion of wide arguments to UTF-8. It also checks program_arguments, which reads the
 * arguments from the process's own command line rather than from main's argv.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/win32/command_line_split.h"
#include "platform/win32/wide_text.h"

using namespace orvane::platform;

TEST(CommandLine, SplitsByTheCRuntimeRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    // Backslashes are literal unless a quote follows them: 2n backslashes before a quote give n
    // and the quote toggles quoting, while 2n+1 give n and a literal quote. Inside quotes, a
    // doubled quote gives one. Example: a\\\\"b" has four before the quote, so two remain and b is
    // quoted text.
    const Case cases[] = {
        {R"(orvane)", {"orvane"}},
        {R"(orvane a b)", {"orvane", "a", "b"}},
        {"orvane \t a\t\tb  ", {"orvane", "a", "b"}},
        {R"(orvane "C:\Program Files\x" y)", {"orvane", R"(C:\Program Files\x)", "y"}},
        {R"(orvane a"b c"d)", {"orvane", "ab cd"}},
        {R"(orvane "")", {"orvane", ""}},
        {R"(orvane "" "")", {"orvane", "", ""}},
        {R"(orvane "a""b")", {"orvane", R"(a"b)"}},
        {R"(orvane """")", {"orvane", R"(")"}},
        {R"(orvane a\\b)", {"orvane", R"(a\\b)"}},
        {R"(orvane a\\\b)", {"orvane", R"(a\\\b)"}},
        {R"(orvane a\"b)", {"orvane", R"(a"b)"}},
        {R"(orvane a\\"b c")", {"orvane", R"(a\b c)"}},
        {R"(orvane a\\\"b)", {"orvane", R"(a\"b)"}},
        {R"(orvane a\\\\"b")", {"orvane", R"(a\\b)"}},
        {R"(orvane "C:\dir\\" next)", {"orvane", R"(C:\dir\)", "next"}},
        {R"(orvane "unterminated arg)", {"orvane", "unterminated arg"}},
        {R"(orvane trailing\)", {"orvane", R"(trailing\)"}},
        // The program name ends at a blank, or at the closing quote, with
        // its backslashes kept.
        {R"("C:\Program Files\orvane.exe" a)", {R"(C:\Program Files\orvane.exe)", "a"}},
        {R"(C:\o\orvane.exe\ x)", {R"(C:\o\orvane.exe\)", "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_command_line(wide_from_utf8(c.line)), c.args) << c.line;
}

TEST(CommandLine, ArgumentsAreUtf8AndLoneSurrogatesReplaced) {
    EXPECT_EQ(split_command_line(L"orvane caf\u00e9 \u2605"), (std::vector<std::string>{"orvane", "caf\xc3\xa9", "\xe2\x98\x85"}));
    // 0xD800 is a high surrogate with no low one after it, so it becomes U+FFFD, the UTF-8 bytes
    // EF BF BD.
    EXPECT_EQ(split_command_line(std::wstring(L"orvane a") + wchar_t(0xD800) + L"b"),
              (std::vector<std::string>{"orvane", "a\xef\xbf\xbd" "b"}));
}

TEST(CommandLine, ProgramArgumentsComeFromTheProcessCommandLine) {
    // main's argv is ignored; the test's own (ASCII) arguments come back
    // from the wide command line, without the program name.
    const std::vector<std::string> expected(__argv + 1, __argv + __argc);
    // 0 and nullptr show that main's argc and argv play no part in the result.
    EXPECT_EQ(program_arguments(0, nullptr), expected);
}
