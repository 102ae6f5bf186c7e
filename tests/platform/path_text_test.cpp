// Paths meet the program's text as UTF-8: a name made from text is the file
// the system lists under that name, and a listed name comes back as the
// same text.
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/file_read.h"
#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

const char* const kNames[] = {"plain", "caf\xc3\xa9", "\xe6\x9d\xb1\xe4\xba\xac", "Gr\xc3\xbc\xc3\x9f \xf0\x9f\x93\x81"};

TEST(PathText, TextNamesTheFileTheSystemLists) {
    test::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const fs::path folder = dir.path() / path_from_utf8(name);
        ASSERT_TRUE(fs::create_directory(folder));
        std::ofstream(folder / path_from_utf8(std::string(name) + ".toml"), std::ios::binary) << name;
        // Reached again from text alone: the whole path as UTF-8 and back.
        const std::string text = path_to_utf8(folder / path_from_utf8(std::string(name) + ".toml"));
        EXPECT_EQ(read_regular_file(path_from_utf8(text)).bytes, std::string(name));
    }
    std::set<std::string> listed;
    for (const auto& e : fs::directory_iterator(dir.path())) listed.insert(path_to_utf8(e.path().filename()));
    EXPECT_EQ(listed, std::set<std::string>(std::begin(kNames), std::end(kNames)));
}

TEST(PathText, EmptyTextIsTheEmptyPath) {
    EXPECT_TRUE(path_from_utf8("").empty());
    EXPECT_EQ(path_to_utf8(fs::path()), "");
}

}  // namespace
}  // namespace orvane::platform
