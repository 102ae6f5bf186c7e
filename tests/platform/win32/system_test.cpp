// Facts about the process on Windows: the environment in UTF-16, canonical
// paths with the stored case, the running executable.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/path_text.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

TEST(Environment, SetReadAndRemoveInAnyLanguage) {
    {
        test::ScopedEnv set("ORVANE_TEST_VALUE", "caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac");
        EXPECT_EQ(get_env("ORVANE_TEST_VALUE"), "caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac");
        test::ScopedEnv empty("ORVANE_TEST_EMPTY", "");
        EXPECT_EQ(get_env("ORVANE_TEST_EMPTY"), "");
    }
    EXPECT_EQ(get_env("ORVANE_TEST_VALUE"), std::nullopt);
    EXPECT_EQ(get_env("ORVANE_TEST_EMPTY"), std::nullopt);
    EXPECT_TRUE(set_env("ORVANE_TEST_NEVER_SET", std::nullopt));  // removing what is absent is fine
}

TEST(CanonicalPath, StoredCaseBackslashesAndNoneForWhatIsMissing) {
    test::TempDir dir;
    const fs::path folder = dir.path() / path_from_utf8("Caf\xc3\xa9 Work");
    ASSERT_TRUE(fs::create_directory(folder));
    std::string given = path_to_utf8(dir.path()) + "/caf\xc3\xa9 work/";
    std::replace(given.begin(), given.end(), '\\', '/');
    const auto canonical = canonical_path(given);
    ASSERT_TRUE(canonical);
    // The folder name is the one the file system keeps, whatever was typed.
    EXPECT_TRUE(canonical->ends_with("\\Caf\xc3\xa9 Work")) << *canonical;
    EXPECT_EQ(canonical->find('/'), std::string::npos);
    EXPECT_FALSE(canonical_path(path_to_utf8(dir.path()) + "\\missing"));
    EXPECT_FALSE(canonical_path(""));
}

TEST(System, RunningExecutableAndSystemDrive) {
    const auto exe = current_exe();
    ASSERT_TRUE(exe);
    EXPECT_EQ(exe->extension(), ".exe");
    EXPECT_TRUE(fs::is_regular_file(*exe));
    const fs::path root = system_root();
    EXPECT_EQ(root, root.root_path());
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_EQ(fallback_shell(), "cmd.exe");
}

}  // namespace
}  // namespace orvane::platform
