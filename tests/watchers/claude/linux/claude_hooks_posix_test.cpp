// The installer and what only POSIX file systems have: permission bits,
// pipes and devices in the folder, and a shell running the hook command.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/process.h"
#include "platform/shell_words.h"
#include "watchers/claude/claude_hooks_fixture.h"

using namespace orvane;
using test::ClaudeHooks;
using test::put;
namespace fs = std::filesystem;
using nlohmann::json;

// The file gets mode 0600 before install rewrites it; masking with 07777 drops the file-type bits,
// so only the permission and special bits are compared.
TEST_F(ClaudeHooks, TheUsersPermissionsSurvive) {
    fs::create_directories(settings.parent_path());
    put(settings, test::golden("user_before.json"));
    ::chmod(settings.c_str(), 0600);
    ASSERT_TRUE(install().ok);
    struct stat st {};
    ASSERT_EQ(::stat(settings.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ClaudeHooks, ASymlinkedSettingsFileStaysALink) {
    fs::create_directories(settings.parent_path());
    fs::create_directories(root / "dotfiles");
    fs::path real = root / "dotfiles" / "claude-settings.json";
    put(real, R"({"model": "opus"})");
    ::chmod(real.c_str(), 0640);
    // The link target is relative to the settings folder. Install must write through the link into
    // the real file and keep its mode. The link text must stay the same, and the backup must be a
    // regular file with the real file's old content.
    fs::create_symlink("../../dotfiles/claude-settings.json", settings);
    ASSERT_TRUE(install().ok);
    EXPECT_TRUE(fs::is_symlink(settings));
    EXPECT_EQ(fs::read_symlink(settings), "../../dotfiles/claude-settings.json");
    json after = json::parse(test::file_text(real));
    EXPECT_EQ(after["model"], "opus");
    EXPECT_TRUE(claude_hooks_installed(settings));
    EXPECT_FALSE(fs::is_symlink(backup));
    EXPECT_EQ(test::file_text(backup), R"({"model": "opus"})");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ClaudeHooks, APipeOrALinkToADeviceIsRefusedAndLeftInPlace) {
    // Neither waited on nor read without end.
    fs::create_directories(settings.parent_path());
    // A FIFO would block an open for reading until a writer appears, so it has to be refused by
    // its type before any read.
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    EXPECT_EQ(install().toast, "Could not enable Claude integration: not a regular file");
    EXPECT_FALSE(claude_hooks_installed(settings));
    fs::remove(settings);
    // A link to `/dev/zero` would yield bytes without end; it is refused and the link itself stays
    // in place.
    fs::create_symlink("/dev/zero", settings);
    EXPECT_EQ(install().toast, "Could not enable Claude integration: not a regular file");
    EXPECT_TRUE(fs::is_symlink(settings));
}

TEST_F(ClaudeHooks, TheCommandRunsTheExecutableThroughAShell) {
    // A stand-in executable under a path full of shell syntax records its
    // arguments; the shell must run it, not the syntax.
    fs::path dir = root / "it's $(touch pwned) `x` ; a&b";
    fs::create_directories(dir);
    fs::path exe = dir / "orvane";
    put(exe, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n");
    ::chmod(exe.c_str(), 0755);
    // The command string is read from the first Notification hook entry that `with_own_hooks`
    // builds around the executable path.
    std::string command = with_own_hooks(json::object(), platform::hook_exe_path(exe))["hooks"]["Notification"][0]["hooks"][0]["command"];
    // The shell runs in root, so a `touch pwned` that escaped quoting would create root/pwned,
    // which the last check looks for.
    auto r = platform::run_process({"/bin/sh", "-c", command}, {.cwd = root.string()});
    ASSERT_TRUE(r.success()) << r.err;
    // The script prints each argument followed by '|', so exactly two arguments, "hook" and
    // "waiting", must reach it.
    EXPECT_EQ(test::file_text(dir / "args"), "hook|waiting|");
    EXPECT_FALSE(fs::exists(root / "pwned"));
}
