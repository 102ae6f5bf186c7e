// Replacing files on Windows: the new contents arrive whole through a rename,
// no temporary file is left behind, and a failure leaves the file as it was.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "platform/file_read.h"
#include "platform/file_stamp.h"
#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> bytes_of(const fs::path& p) { return read_regular_file(p).bytes; }

std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(ReplaceFileContents, NewContentsThroughARenameAndNothingLeftBeside) {
    test::TempDir dir;
    const fs::path file = dir / "config.toml";
    EXPECT_FALSE(replace_file_contents(file, dir / "config.toml.tmp", "a = 1\n"));  // created
    const auto first = file_stamp(file);
    EXPECT_FALSE(replace_file_contents(file, dir / "config.toml.tmp", "a = 2\n"));  // replaced
    EXPECT_EQ(bytes_of(file), "a = 2\n");
    EXPECT_EQ(entries(dir.path()), 1u);
    ASSERT_TRUE(first);
    EXPECT_NE(file_stamp(file)->file_id, first->file_id);  // a new file, not rewritten in place
}

TEST(ReplaceFileContents, ReadOnlyFileStaysReadOnly) {
    test::TempDir dir;
    const fs::path file = dir / "settings.json";
    std::ofstream(file, std::ios::binary) << "{}";
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(replace_file_contents(file, dir / "settings.json.tmp", "{\"a\":1}"));
    EXPECT_EQ(bytes_of(file), "{\"a\":1}");
    EXPECT_TRUE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(ReplaceFileContents, FailureLeavesTheFolderAsItWas) {
    test::TempDir dir;
    fs::create_directory(dir / "taken");  // a folder where the file should go
    EXPECT_TRUE(replace_file_contents(dir / "taken", dir / "taken.tmp", "x"));
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_EQ(entries(dir.path()), 1u);
    // No folder to write in at all.
    EXPECT_TRUE(replace_file_contents(dir / "none" / "f", dir / "none" / "f.tmp", "x"));
}

TEST(ReplaceSmallFile, ReplacesWhatStandsThereAndLeavesNoTemporary) {
    test::TempDir dir;
    const fs::path file = dir / "4242-3";
    std::ofstream(file, std::ios::binary) << "working";
    EXPECT_FALSE(replace_small_file(file, "idle"));
    EXPECT_EQ(bytes_of(file), "idle");
    EXPECT_EQ(entries(dir.path()), 1u);
    fs::create_directory(dir / "folder");
    EXPECT_TRUE(replace_small_file(dir / "folder", "idle"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(entries(dir.path()), 2u);
}

}  // namespace
}  // namespace orvane::platform
