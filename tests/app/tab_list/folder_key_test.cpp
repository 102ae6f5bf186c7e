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
#ifdef _WIN32
        {"C:\\Users\\Me\\Play\\", "Play"},
        {"C:\\", "C:"},
        {"\\\\server\\share", "share"},
#endif
        {"/home/me/src/", "src"},
        {"plain", "plain"},
        {"", ""},
#ifdef _WIN32
        {"\\/\\", ""},
#else
        {"/", "/"},  // the root is named "/"
        {"//", "/"},
        {"/tmp/x/a\\b", "a\\b"},  // a backslash is part of the name here
#endif
        {"C:/Users/\"Quoted\"", "\"Quoted\""},  // as reported, not normalised
    };
    for (const auto& c : cases) EXPECT_EQ(folder_display_name(c.folder, names), c.name) << c.folder;
}

// Where only the slash separates (Linux), a backslash is a character of a
// folder's name: a\b and a/b are two folders with two keys.
TEST(FolderKey, OnlySlashesSeparateWhereBackslashesAreNameCharacters) {
    struct Case {
        std::string folder, key;
    } cases[] = {
        {"/tmp/x/a\\b", "/tmp/x/a\\b"},
        {"/tmp/x/a/b/", "/tmp/x/a/b"},
        {" \"/home/me/Alpha//\" ", "/home/me/Alpha"},
        {"/", "/"},
        {"///", "/"},
        {"dir\\", "dir\\"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(folder_key(c.folder, false, false), c.key) << c.folder;
    EXPECT_NE(folder_key("/tmp/x/a\\b", false, false), folder_key("/tmp/x/a/b", false, false));
}

// A name is found under its own key, under a key written by hand in another
// form of the same folder, and (Linux) under the backslash form of earlier
// versions; never under another folder's key.
TEST(FolderDisplayName, FindsHandWrittenAndEarlierKeys) {
#ifdef _WIN32
    const std::map<std::string, std::string> names{{"C:/Work/", "Job"}, {"c:\\play", "Play"}};
    EXPECT_EQ(folder_display_name("C:\\Work", names), "Job");
    EXPECT_EQ(folder_display_name("c:/PLAY", names), "Play");
#else
    const std::map<std::string, std::string> names{
        {"/home/me/work/", "Job"}, {"\\home\\me\\old", "Old"}, {"/tmp/x/a\\b", "AB"}};
    struct Case {
        std::string folder, name;
    } cases[] = {
        {"/home/me/work", "Job"},   // written by hand with a trailing slash
        {"/home/me/old", "Old"},    // the backslash key of an earlier version
        {"/tmp/x/a\\b", "AB"},
        {"/tmp/x/a/b", "b"},        // another folder
        {"/home/me/Work", "Work"},  // letter case tells folders apart
    };
    for (const auto& c : cases) EXPECT_EQ(folder_display_name(c.folder, names), c.name) << c.folder;
    EXPECT_EQ(keys_naming(names, "/home/me/old"), std::vector<std::string>{"\\home\\me\\old"});
#endif
}
