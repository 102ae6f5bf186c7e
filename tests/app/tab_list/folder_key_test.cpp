#include "app/folder_key.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST(FolderKey, Normalises) {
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
    for (const auto& c : cases) EXPECT_EQ(folder_key(c.folder), c.key) << c.folder;
}

TEST(FolderDisplayName, BoundNameOrLastPart) {
    const std::map<std::string, std::string> names{{"c:\\work", "Job"}};
    struct Case {
        std::string folder, name;
    } cases[] = {
        {"C:\\Work", "Job"},
        {"c:/WORK/", "Job"},  // bound name whatever the case and trailing slash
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
