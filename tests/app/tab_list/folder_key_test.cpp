#include "app/rules/folder_key.h"

#include <gtest/gtest.h>

using namespace orvane;

// The rule of a file system that ignores letter case (Windows).
TEST(FolderKey, NormalisesAndFoldsCase) {
    struct Case {
        std::string folder, key;
    } cases[] = {
        {"C:\\Work", "c:\\work"},
        {"c:/work/", "c:\\work"},
        {"\"C:\\WORK\"", "c:\\work"},
        {"  C:\\Work\\\\ ", "c:\\work"},
        {" \t\"\"C:/Users/Me/Work/\"\" ", "c:\\users\\me\\work"},
        {"\xE3\x80\x80" "C:\\Work\xC2\xA0", "c:\\work"},  // Unicode white space
        {"C:\\\\", "c:\\"},
        {"D:", "d:"},
        {"", ""},
        {"\\\\\\\\", "\\\\\\"},  // four backslashes keep three
        {"/", "\\"},
        {"ab\\", "ab\\"},         // three bytes are never shortened
        {"abc\\", "abc"},
        {"C:\\a\"b\"", "c:\\a\"b"},  // only quotes at the ends go
        {"C:\\\xC3\x84RGER", "c:\\\xC3\xA4rger"},
        {"C:\\\xCE\x9F\xCE\xA3", "c:\\\xCE\xBF\xCF\x82"},  // word-final sigma
        {"/home/Me/", "\\home\\me"},
    };
    for (const auto& c : cases) EXPECT_EQ(folder_key(c.folder, true), c.key) << c.folder;
}

// On Linux folder names are byte strings: Alpha and alpha are two folders.
// On Windows the one-argument key folds case as NormalisesAndFoldsCase shows.
TEST(FolderKey, KeepsCaseWhereFolderNamesDo) {
    struct Case {
        std::string folder, key;
    } cases[] = {
        {"/home/me/Alpha", "\\home\\me\\Alpha"},
        {" \"/home/me/Alpha/\" ", "\\home\\me\\Alpha"},
        {"/home/me/alpha", "\\home\\me\\alpha"},
        {"/srv/\xC3\x84RGER", "\\srv\\\xC3\x84RGER"},
    };
    for (const auto& c : cases) EXPECT_EQ(folder_key(c.folder, false), c.key) << c.folder;
    EXPECT_NE(folder_key("/home/me/Alpha", false), folder_key("/home/me/alpha", false));
#ifdef _WIN32
    EXPECT_EQ(folder_key("/home/me/Alpha"), folder_key("/home/me/alpha"));
#else
    EXPECT_NE(folder_key("/home/me/Alpha"), folder_key("/home/me/alpha"));
#endif
}

TEST(FolderDisplayName, BoundNameOrLastPart) {
    const std::map<std::string, std::string> names{{folder_key("C:\\Work"), "Job"}};
    struct Case {
        std::string folder, name;
    } cases[] = {
        {"C:\\Work", "Job"},
        {"C:/Work/", "Job"},  // bound name whatever the slashes
#ifdef _WIN32
        {"c:/WORK/", "Job"},  // letter case does not tell folders apart
#else
        {"c:/WORK/", "WORK"},  // other letter case: another folder here
#endif
        {"C:\\Users\\Me\\Play\\", "Play"},
        {"C:\\", "C:"},
        {"\\\\server\\share", "share"},
        {"/home/me/src/", "src"},
        {"plain", "plain"},
        {"", ""},
        {"\\/\\", ""},
        {"C:\\Users\\\"Quoted\"", "\"Quoted\""},  // as reported, not normalised
    };
    for (const auto& c : cases) EXPECT_EQ(folder_display_name(c.folder, names), c.name) << c.folder;
}
