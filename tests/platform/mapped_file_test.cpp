// A regular file mapped whole; anything else, an empty file or one past
// the bound is refused, and a pipe without opening it for reading.
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/path_text.h"
#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

TEST(MapRegularFile, MapsAFileWholeAndRefusesEverythingElse) {
    test::TempDir dir;
    const auto folder = dir.path() / path_from_utf8("café 東京");
    std::filesystem::create_directory(folder);
    const std::string text = std::string("glyf\0loca", 9) + std::string(5000, 'x');
    std::ofstream(folder / "face.ttf", std::ios::binary) << text;
    std::ofstream(folder / "empty.ttf", std::ios::binary);
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((folder / "pipe.ttf").c_str(), 0600), 0);
#endif

    auto mapped = map_regular_file(folder / "face.ttf", text.size());
    ASSERT_TRUE(mapped);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->bytes().data()), mapped->bytes().size()), text);

    const struct {
        const char* name;
        std::size_t max_bytes;
    } refused[] = {{"face.ttf", 9}, {"empty.ttf", 100}, {"missing.ttf", 100}, {"", 100},
#ifndef _WIN32
                   {"pipe.ttf", 100},
#endif
    };
    for (const auto& c : refused) EXPECT_FALSE(map_regular_file(folder / c.name, c.max_bytes)) << c.name;
}

}  // namespace
}  // namespace orvane::platform
