// The bounded reader: regular files come back whole; folders, pipes, devices
// and oversized files are refused at once with their texts.
#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

// Each case reads one entry of a temp folder with its own options and checks three outcomes
// together: the bytes, the error text and the missing flag.
TEST(ReadRegularFile, ContentOrTheReasonThereIsNone) {
    test::TempDir dir;
    std::ofstream(dir / "plain", std::ios::binary) << "font_size = 14\n";
    std::ofstream(dir / "empty", std::ios::binary);
    fs::create_directory(dir / "folder");
    // A named pipe with no writer would stall a plain open, so the reader must refuse it before
    // reading.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // /dev/zero never ends; reached through a link it must still be refused as not a regular file.
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(dir / "plain", dir / "link");
    std::ofstream(dir / "big", std::ios::binary) << std::string(100, 'x');
    // A sparse file past the settings bound costs no disk space.
    std::ofstream(dir / "huge", std::ios::binary);
    // kMaxSettingsFileBytes + 1 is the smallest size over the default bound, so the default
    // options must reject it.
    fs::resize_file(dir / "huge", kMaxSettingsFileBytes + 1);

    struct Case {
        const char* name;
        // The first option is the byte bound: 100 admits the 100-byte file and 99 refuses it. The
        // second option, when false, stops the reader from following a symbolic link, so link then
        // fails as not a regular file.
        FileReadOptions options;
        std::optional<std::string> bytes;
        std::string error;
        // Only a path that does not exist sets missing; the other failures leave it false and
        // carry their own text.
        bool missing = false;
    };
    const Case cases[] = {
        {"plain", {}, "font_size = 14\n", ""},
        {"empty", {}, "", ""},
        {"link", {}, "font_size = 14\n", ""},
        {"big", {100}, std::string(100, 'x'), ""},
        {"missing", {}, std::nullopt, "No such file or directory", true},
        {"folder", {}, std::nullopt, "not a regular file"},
        {"fifo", {}, std::nullopt, "not a regular file"},
        {"zero", {}, std::nullopt, "not a regular file"},
        {"link", {64, false}, std::nullopt, "not a regular file"},
        {"big", {99}, std::nullopt, "too large"},
        {"huge", {}, std::nullopt, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead r = read_regular_file(dir / c.name, c.options);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.missing, c.missing);
    }
}

}  // namespace
}  // namespace orvane::platform
