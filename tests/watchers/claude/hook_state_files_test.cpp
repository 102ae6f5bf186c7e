#include "watchers/claude/hook_state_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/path_text.h"
#include "support/symlink.h"
#include "support/write_time.h"
#include "temp_home.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

constexpr FileTime kSecond = 10'000'000;
constexpr FileTime kDay = 86'400 * kSecond;

struct CountingSink : platform::RepaintSink {
    int count = 0;
    void request_repaint(std::chrono::milliseconds) override { ++count; }
};

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

void set_written(const fs::path& p, FileTime t) { ASSERT_TRUE(test::set_write_time(p, t)) << p; }

// A fixed "now" on the 100-ns grid, close to the real time.
FileTime fixed_now() { return file_time_now() / kSecond * kSecond; }

}  // namespace

TEST(HookStateIsStale, MoreThanOneDayInHundredNanosecondUnits) {
    const FileTime now = 0x01DA'0000'1234'5678ULL;
    auto stale = [&](FileTime t) { return hook_state_is_stale(static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(t >> 32), now); };
    EXPECT_FALSE(stale(now - kDay));
    EXPECT_TRUE(stale(now - kDay - 1));
    EXPECT_TRUE(stale(now - kDay - 10'000));  // one day and 1 ms
    EXPECT_FALSE(stale(now));
    EXPECT_FALSE(stale(now + kDay * 400));    // in the future
    EXPECT_EQ(file_time_from_timespec(0, 0), 116'444'736'000'000'000ULL);
    EXPECT_EQ(file_time_from_timespec(1, 999), 116'444'736'010'000'009ULL);
}

using HookStateFolder = test::TempHome;

TEST_F(HookStateFolder, AgesOutReadsWordsAndSkipsEverythingElse) {
    fs::path dir = root / "claude";
    fs::create_directories(dir);
    const FileTime now = fixed_now();
    write(dir / "1-1", "working\r\n");
    write(dir / "1-2", "waiting");
    write(dir / "1-3", "Working");
    write(dir / "1-4", "");
    write(dir / "1-5", "idle");
    set_written(dir / "1-5", now - kDay - 10'000);   // a day and 1 ms: deleted
    write(dir / "1-6", "idle");
    set_written(dir / "1-6", now - kDay);            // exactly a day: stays
    write(dir / "1-7", "idle");
    set_written(dir / "1-7", now + 3600 * kSecond);  // in the future: stays
    write(dir / "1-8", std::string(100, ' ') + "idle");  // too long to be a word
    fs::create_directories(dir / "1-9");
    write(root / "elsewhere", "working");
    test::make_symlink(root / "elsewhere", dir / "1-10");  // where links can be made
#ifndef _WIN32
    // Windows has no pipes among its files.
    ASSERT_EQ(::mkfifo((dir / "1-11").c_str(), 0600), 0);  // must not block the pass
#endif
    write(dir / platform::path_from_utf8("1-\xff"), "idle");  // a name that is not UTF-8

    ClaudeStates got = read_hook_states(dir, now);
    std::map<std::string, int> words;
    for (const auto& [id, s] : got) words[id] = s.state;
    EXPECT_EQ(words, (std::map<std::string, int>{{"1-1", 0}, {"1-2", 1}, {"1-6", 2}, {"1-7", 2}, {"1-\ufffd", 2}}));
    EXPECT_EQ(got["1-6"].written, now - kDay);  // the write time goes with the word
    EXPECT_FALSE(fs::exists(dir / "1-5"));
    EXPECT_TRUE(fs::exists(dir / "1-3"));  // unknown words are left, not deleted
    EXPECT_TRUE(read_hook_states(root / "missing", now).empty());
}

// The folder may be a link to one of the user's own folders: nothing in it
// is read or deleted. In the real folder only names of the tab-id form
// ("{pid}-{counter}") are ever deleted, however old the rest is.
TEST_F(HookStateFolder, DeletesOnlyTabFilesAndNeverThroughALink) {
    const FileTime now = fixed_now();
    const fs::path users = root / "documents", dir = root / "claude";
    fs::create_directories(users);
    const char* names[] = {"7-1", "thesis.txt", "1-", "-1", "12-3-4", "x7-1"};
    for (const char* n : names) {
        write(users / n, "idle");
        set_written(users / n, now - 30 * kDay);
    }
    if (!test::make_symlink(users, dir)) GTEST_SKIP() << "no symbolic link could be made here";
    EXPECT_TRUE(read_hook_states(dir, now).empty());
    remove_hook_state_file_in(dir, "7-1");
    for (const char* n : names) EXPECT_TRUE(fs::exists(users / n)) << n << " was deleted through the link";

    fs::remove(dir);
    fs::create_directories(dir);
    for (const char* n : names) {
        write(dir / n, "idle");
        set_written(dir / n, now - 30 * kDay);
    }
    read_hook_states(dir, now);
    for (const char* n : names) EXPECT_EQ(fs::exists(dir / n), std::string(n) != "7-1") << n;
    write(dir / "7-2", "idle");
    remove_hook_state_file_in(dir, "7-2");
    remove_hook_state_file_in(dir, "thesis.txt");
    EXPECT_FALSE(fs::exists(dir / "7-2"));
    EXPECT_TRUE(fs::exists(dir / "thesis.txt"));
}

TEST_F(HookStateFolder, ARepaintOnlyWhenTheMapChanges) {
    fs::path dir = root / "claude";
    auto states = make_shared_cell<ClaudeStates>({{"stale-entry", 0}});
    auto sink = std::make_shared<CountingSink>();
    platform::Repaint repaint(sink);
    const FileTime now = fixed_now();

    EXPECT_TRUE(claude_watcher_pass(dir, states, repaint, now));  // missing folder clears the map
    EXPECT_TRUE(read_shared(states).empty());
    EXPECT_FALSE(claude_watcher_pass(dir, states, repaint, now));
    fs::create_directories(dir);
    write(dir / "2-1", "working");
    EXPECT_TRUE(claude_watcher_pass(dir, states, repaint, now));
    EXPECT_FALSE(claude_watcher_pass(dir, states, repaint, now));
    write(dir / "2-1", "waiting");
    set_written(dir / "2-1", now - kSecond);
    EXPECT_TRUE(claude_watcher_pass(dir, states, repaint, now));
    EXPECT_EQ(read_shared(states), (ClaudeStates{{"2-1", HookState{1, now - kSecond}}}));
    // The same word written again is news too: a hook ran.
    set_written(dir / "2-1", now);
    EXPECT_TRUE(claude_watcher_pass(dir, states, repaint, now));
    fs::remove(dir / "2-1");
    EXPECT_TRUE(claude_watcher_pass(dir, states, repaint, now));
    EXPECT_EQ(sink->count, 5);
}

TEST_F(HookStateFolder, RemoveUsesTheApplicationFolderAndIgnoresErrors) {
#ifdef _WIN32
    GTEST_SKIP() << "the folder is below the user's own LocalAppData, which a test cannot move";
#endif
    auto folder = hook_state_folder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->string().rfind(root.string(), 0), 0u) << *folder;  // inside the temporary home
    fs::create_directories(*folder);
    write(*folder / "3-1", "idle");
    remove_hook_state_file("3-1");
    EXPECT_FALSE(fs::exists(*folder / "3-1"));
    remove_hook_state_file("3-1");  // already gone: nothing happens
}

namespace {

// Runs the watcher's loop on its own thread for one test.
class RunningWatcher {
public:
    RunningWatcher(const fs::path& folder, Shared<ClaudeStates> states)
        : folder_(folder), thread_([this, states] { watch_hook_states(folder_, states, {}, stop_); }) {}
    ~RunningWatcher() {
        stop_ = true;
        // Anything in the watched folder ends the wait that holds the loop.
        const fs::path wake = hook_state_watch_folder(folder_) / ".wake";
        write(wake, "x");
        thread_.join();
        std::error_code ec;
        fs::remove(wake, ec);
    }

private:
    fs::path folder_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool soon(const std::function<bool()>& what) {
    for (int i = 0; i < 500; ++i) {
        if (what()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// The loop waits for the folder instead of reading it on a timer, and still
// sees each word within a pass's time: also when the folder and its parents
// only appear after it started, and when a file turns stale while nothing
// else happens.
TEST_F(HookStateFolder, TheWatcherFollowsTheFolderAsItChanges) {
    const fs::path dir = root / "data" / "orvane" / "claude";
    EXPECT_EQ(hook_state_watch_folder(dir), root);
    auto states = make_shared_cell<ClaudeStates>({});
    auto word = [&](const std::string& id) {
        auto m = read_shared(states);
        return m.count(id) ? int(m.at(id).state) : -1;
    };
    RunningWatcher watcher(dir, states);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fs::create_directories(dir);
    write(dir / "4-1", "working");
    EXPECT_TRUE(soon([&] { return word("4-1") == 0; }));
    write(dir / "4-1", "waiting");
    EXPECT_TRUE(soon([&] { return word("4-1") == 1; }));
    write(dir / "4-2", "idle");
    EXPECT_TRUE(soon([&] { return word("4-2") == 2; }));
    fs::remove(dir / "4-1");
    EXPECT_TRUE(soon([&] { return word("4-1") == -1; }));

    // A day old but for half a second: gone soon after, with no other change.
    set_written(dir / "4-2", file_time_now() - kDay + kSecond / 2);
    EXPECT_TRUE(soon([&] { return !fs::exists(dir / "4-2"); }));
    EXPECT_TRUE(soon([&] { return read_shared(states).empty(); }));  // published after the removal
}
