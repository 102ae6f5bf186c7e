#include "platform/folder_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace orvane::platform;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path = fs::temp_directory_path() /
                    ("orvane-watch-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    Folder() { fs::create_directories(path / "sub" / "deep"); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Long enough for a change to arrive on a busy machine; a quiet folder is
// only waited on briefly.
constexpr auto kArrives = 5s;
constexpr auto kQuiet = 150ms;

// Wine reports a tree watch's changes only for its root folder.
bool trees_watched_whole() {
#ifdef _WIN32
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
#else
    return true;
#endif
}

// Changes that arrive together are reported once, then the folder is quiet.
bool woke_once(FolderWatch& w) { return w.wait(kArrives) && !w.wait(kQuiet); }

}  // namespace

// Each kind of change in a watched folder ends the wait; a folder left alone
// lets it run out.
TEST(FolderWatch, EveryChangeInAFolderEndsTheWait) {
    Folder f;
    write(f.path / "a.txt", "one");
    FolderWatch w;
    auto update = w.watch({{f.path}});
    EXPECT_TRUE(update.added);
    EXPECT_TRUE(update.refused.empty());
    EXPECT_FALSE(w.wait(kQuiet));

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a file written", [&] { write(f.path / "a.txt", "longer text"); }},
        {"a file added", [&] { write(f.path / "b.txt", "x"); }},
        {"a file renamed", [&] { fs::rename(f.path / "b.txt", f.path / "c.txt"); }},
        {"a file removed", [&] { fs::remove(f.path / "c.txt"); }},
        {"a folder added", [&] { fs::create_directories(f.path / "new"); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(woke_once(w)) << what;
    }
    // Watching the same folder again sets nothing new, and a change made
    // before the wait starts is not lost.
    EXPECT_FALSE(w.watch({{f.path}}).added);
    write(f.path / "a.txt", "again");
    EXPECT_FALSE(w.watch({{f.path}}).added);
    EXPECT_TRUE(woke_once(w));
}

// A tree watch sees changes below its root, in folders made after it was set too.
TEST(FolderWatch, ATreeWatchSeesEveryFolderBelow) {
    Folder f;
    FolderWatch w;
    w.watch({{f.path, true, {}}});
    write(f.path / "top", "root");
    EXPECT_TRUE(woke_once(w));
    if (!trees_watched_whole()) GTEST_SKIP() << "changes below the root are not reported here";
    write(f.path / "sub" / "deep" / "x", "deep");
    EXPECT_TRUE(woke_once(w));
    fs::create_directories(f.path / "sub" / "later");
    EXPECT_TRUE(woke_once(w));
    write(f.path / "sub" / "later" / "y", "new folder");
    EXPECT_TRUE(woke_once(w));

    // A plain folder watch does not look below.
    FolderWatch flat;
    flat.watch({{f.path}});
    write(f.path / "sub" / "deep" / "z", "below");
    EXPECT_FALSE(flat.wait(kQuiet));
}

// A folder that is not there is refused, by its index; dropping a folder
// from the set stops its changes.
TEST(FolderWatch, MissingFoldersAreRefusedAndDroppedOnesQuiet) {
    Folder f;
    FolderWatch w;
    auto update = w.watch({{f.path / "sub"}, {f.path / "missing"}});
    EXPECT_TRUE(update.added);
    EXPECT_EQ(update.refused, std::vector<std::size_t>{1});
    write(f.path / "sub" / "x", "x");
    EXPECT_TRUE(woke_once(w));

    w.watch({});
    write(f.path / "sub" / "dropped", "x");
    EXPECT_FALSE(w.wait(kQuiet));
}
