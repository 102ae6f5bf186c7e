/*
 * Checks the pure helpers that turn process arguments into a run mode and a start folder:
 * stripping of Windows verbatim prefixes, choice of mode from the first argument, and
 * canonicalising of an existing start folder while a missing one is returned as given.
 */
#include "app/cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/symlink.h"
#include "support/temp_dir.h"

using namespace orvane;

TEST(WindowsCommandLine, StripsEveryLeadingVerbatimPrefix) {
    EXPECT_EQ(strip_verbatim_prefix(R"(\\?\C:\Users)"), R"(C:\Users)");
    // The prefix is stripped repeatedly, so two stacked prefixes leave just the drive path.
    EXPECT_EQ(strip_verbatim_prefix(R"(\\?\\\?\C:\x)"), R"(C:\x)");
    EXPECT_EQ(strip_verbatim_prefix(R"(\\?\UNC\server\share)"), R"(UNC\server\share)");
    // Only a leading prefix counts; the same characters inside a path stay.
    EXPECT_EQ(strip_verbatim_prefix(R"(C:\a\\?\b)"), R"(C:\a\\?\b)");
    EXPECT_EQ(strip_verbatim_prefix("/home/me"), "/home/me");
}

TEST(Modes, OnlyTheExactFirstArgumentDecides) {
    using V = std::vector<std::string>;
    EXPECT_EQ(mode_of(V{}), Mode::Window);
    EXPECT_EQ(mode_of(V{"-V"}), Mode::Version);
    EXPECT_EQ(mode_of(V{"--version", "extra"}), Mode::Version);
    EXPECT_EQ(mode_of(V{"hook", "working", "extra"}), Mode::Hook);
    for (const char* folder : {"-v", "--Version", "version", "Hook", "hook ", "/tmp"})
        EXPECT_EQ(mode_of(V{folder}), Mode::Window) << folder;
    // A version flag after a folder does not count, since only the first argument is compared.
    EXPECT_EQ(mode_of(V{"/tmp", "--version"}), Mode::Window);
}

TEST(StartFolder, ExistingFoldersBecomeCanonicalMissingOnesPassThrough) {
    test::TempDir tmp;
    std::filesystem::create_directories(tmp / "Real/Inner");
    const bool linked = test::make_symlink(tmp / "Real", tmp / "link");
    const std::string canonical = std::filesystem::canonical(tmp / "Real/Inner").string();

    EXPECT_EQ(start_folder_from_argument((tmp / "Real/Inner").string()), canonical);
    EXPECT_EQ(start_folder_from_argument(tmp.str() + "//Real/./Inner/"), canonical);
    if (linked) {
        EXPECT_EQ(start_folder_from_argument(tmp.str() + "/link/../Real/Inner"), canonical);
        EXPECT_EQ(start_folder_from_argument(tmp.str() + "/link/Inner"), canonical);
    }

    const std::string missing = tmp.str() + "/no/such//folder/";
    EXPECT_EQ(start_folder_from_argument(missing), missing);
    EXPECT_EQ(start_folder_from_argument("relative-missing"), "relative-missing");
}
