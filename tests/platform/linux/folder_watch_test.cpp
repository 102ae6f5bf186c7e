#include "platform/folder_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace orvane::platform;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A watched folder that is removed ends the wait, and once it is back the
// next watch sets it again.
TEST(FolderWatchHere, ARemovedFolderIsWatchedAgainOnceBack) {
    const fs::path root = fs::temp_directory_path() /
                          ("orvane-back-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(root / "sub");
    FolderWatch w;
    ASSERT_TRUE(w.watch({{root / "sub"}}).added);
    fs::remove_all(root / "sub");
    EXPECT_TRUE(w.wait(5s));
    EXPECT_FALSE(w.watch({{root / "sub"}}).refused.empty());
    fs::create_directories(root / "sub");
    EXPECT_TRUE(w.watch({{root / "sub"}}).added);
    std::ofstream(root / "sub" / "back") << "x";
    EXPECT_TRUE(w.wait(5s));
    std::error_code ec;
    fs::remove_all(root, ec);
}

// Here a tree watch leaves out what its skip names, so a build folder full
// of churn never wakes the watcher; the folder's own appearance still does.
TEST(FolderWatchHere, SkippedFoldersNeverWake) {
    const fs::path root = fs::temp_directory_path() /
                          ("orvane-skip-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(root / "build" / "obj");
    fs::create_directories(root / "src" / "gen");
    FolderWatch w;
    ASSERT_TRUE(w.watch({{root, true, {{"build"}, {"src/gen"}}}}).added);
    std::ofstream(root / "build" / "obj" / "a.o") << "x";
    std::ofstream(root / "src" / "gen" / "b.h") << "x";
    EXPECT_FALSE(w.wait(150ms));
    std::ofstream(root / "src" / "c.cpp") << "x";
    EXPECT_TRUE(w.wait(5s));
    // A watch on the same folders through two roots stays while either wants it.
    ASSERT_TRUE(w.watch({{root, true, {{"build"}, {"src/gen"}}}, {root / "src"}}).added);
    w.watch({{root / "src"}});
    w.wait(150ms);
    std::ofstream(root / "src" / "d.cpp") << "x";
    EXPECT_TRUE(w.wait(5s));
    std::error_code ec;
    fs::remove_all(root, ec);
}
