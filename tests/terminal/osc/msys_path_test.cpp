/*
 * Checks that windows_path_from_msys turns a path whose first part is a single drive letter into a
 * Windows path with an upper-case drive and backslashes. Any other path gives nullopt.
 */
#include "terminal/osc/msys_path.h"

#include <gtest/gtest.h>

using orvane::term::windows_path_from_msys;

// A bare drive, as /c or /c/, becomes the drive root C:\. A trailing slash stays as a trailing
// backslash. A first part of two letters or a digit gives nullopt, and so does a path that does
// not start with a slash.
TEST(MsysPath, DriveFoldersBecomeWindowsPaths) {
    struct Case {
        const char* path;
        std::optional<std::string> windows;
    } cases[] = {
        {"/c/Users/me", "C:\\Users\\me"},
        {"/D/work/a b/", "D:\\work\\a b\\"},
        {"/c", "C:\\"},
        {"/c/", "C:\\"},
        // MSYS's own folders (/usr, /tmp, /home) have no drive of their own.
        {"/cd/x", std::nullopt},
        {"/usr/bin", std::nullopt},
        {"/1/x", std::nullopt},
        {"/", std::nullopt},
        {"c/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(windows_path_from_msys(c.path), c.windows) << c.path;
}
