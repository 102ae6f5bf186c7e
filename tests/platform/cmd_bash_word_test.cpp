/*
 * Checks the command word that cmd_and_bash_word makes from a path, using a table of path and
 * expected word. The two plain paths, tilde included, pass unchanged. A path with a blank, a
 * character either shell acts on, or a non-ASCII byte is wrapped in double quotes. Inside those
 * quotes only $ and ` also get a backslash, while % and ! stay as they are, and the empty path
 * becomes a pair of quotes.
 */
#include "platform/cmd_bash_word.h"

#include <gtest/gtest.h>

using orvane::platform::cmd_and_bash_word;

TEST(CmdAndBashWord, QuotedWhenEitherShellWouldActOnThePath) {
    struct Case {
        const char* path;
        const char* word;
    } cases[] = {
        {"C:/Users/ann/AppData/Local/Programs/Orvane/orvane.exe", "C:/Users/ann/AppData/Local/Programs/Orvane/orvane.exe"},
        {"C:/PROGRA~1/Orvane/orvane.exe", "C:/PROGRA~1/Orvane/orvane.exe"},
        {"C:/Users/Ann Lee/orvane.exe", "\"C:/Users/Ann Lee/orvane.exe\""},
        // bash ends a word at ' ( ) & ; and cmd at & ( ) , ; = ^: quotes hold them for both.
        {"C:/Users/o'neil/orvane.exe", "\"C:/Users/o'neil/orvane.exe\""},
        {"C:/A&B (x)/a,b;c=d^e/orvane.exe", "\"C:/A&B (x)/a,b;c=d^e/orvane.exe\""},
        {"C:/Users/caf\xc3\xa9/orvane.exe", "\"C:/Users/caf\xc3\xa9/orvane.exe\""},
        // bash alone reads $ and ` inside double quotes.
        {"C:/Users/$x/`id`/orvane.exe", "\"C:/Users/\\$x/\\`id\\`/orvane.exe\""},
        {"C:/100%/!x!/orvane.exe", "\"C:/100%/!x!/orvane.exe\""},
        {"", "\"\""},
    };
    // The path is streamed into the failure message, so a mismatch names the case that broke.
    for (const auto& c : cases) EXPECT_EQ(cmd_and_bash_word(c.path), c.word) << c.path;
}
