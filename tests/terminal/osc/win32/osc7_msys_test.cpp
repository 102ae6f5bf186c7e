#include <gtest/gtest.h>

#include "terminal/osc/osc_folder.h"

using orvane::term::parse_osc_folder;

// Git Bash reports /c/Users/me; the tab's folder is C:\Users\me.
TEST(ParseOscFolder, GitBashDrivePathsBecomeWindowsFolders) {
    EXPECT_EQ(parse_osc_folder("7;file://PC/c/Users/me/my%20work"), "C:\\Users\\me\\my work");
    EXPECT_EQ(parse_osc_folder("7;file://PC/d"), "D:\\");
    EXPECT_EQ(parse_osc_folder("7;file://PC/usr/bin"), "/usr/bin");
}
