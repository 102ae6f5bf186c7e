#include "watchers/claude/claude_hooks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "platform/shell_words.h"
#include "temp_home.h"
#include "support/file_text.h"

using namespace orvane;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void put(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
std::string golden(const char* name) {
    return test::file_text(fs::path(ORVANE_SOURCE_DIR) / "tests/watchers/claude/golden" / name);
}

const fs::path kExe = "/opt/orvane/bin/orvane";

class ClaudeHooks : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        settings = home / ".claude" / "settings.json";
        backup = home / ".claude" / "settings.json.orvane-backup";
    }
    HookInstallResult install() { return install_claude_hooks(settings, kExe); }
    fs::path settings, backup;
};

}  // namespace

TEST_F(ClaudeHooks, FreshInstallCreatesTheFolderAndOnlyTheHooks) {
    EXPECT_EQ(claude_settings_path(), settings);
    EXPECT_FALSE(claude_hooks_installed(settings));
    auto r = install();
    ASSERT_TRUE(r.ok) << r.toast;
    EXPECT_EQ(r.toast, "Claude integration enabled in " + settings.string() + " (restart running Claude sessions)");
    EXPECT_EQ(test::file_text(settings), golden("fresh_after.json"));
    EXPECT_FALSE(fs::exists(backup));  // nothing to back up
    EXPECT_FALSE(fs::exists(settings.string() + ".orvane-tmp"));
    EXPECT_TRUE(claude_hooks_installed(settings));
}

TEST_F(ClaudeHooks, KeepsUserGroupsReplacesOldOnesAndASecondRunChangesNothing) {
    fs::create_directories(settings.parent_path());
    const std::string before = golden("user_before.json");
    put(settings, before);
    ::chmod(settings.c_str(), 0600);
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(test::file_text(settings), golden("user_after.json"));
    EXPECT_EQ(test::file_text(backup), before);
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(test::file_text(settings), golden("user_after.json"));
    EXPECT_EQ(test::file_text(backup), before);  // the backup still holds the file before the first run
    struct stat st {};
    ASSERT_EQ(::stat(settings.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);  // the user's permissions survive
}

TEST_F(ClaudeHooks, InvalidJsonIsRefusedWithoutBackupOrWrite) {
    fs::create_directories(settings.parent_path());
    for (std::string bad : {"{\"a\": 1,}", "{} trailing", "{\"a\": tru}"}) {
        put(settings, bad);
        auto r = install();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.toast.rfind("Could not enable Claude integration: " + settings.string() + " is not valid JSON: ", 0), 0u)
            << r.toast;
        EXPECT_EQ(test::file_text(settings), bad);
        EXPECT_FALSE(fs::exists(backup));
        EXPECT_FALSE(claude_hooks_installed(settings));
    }
}

TEST_F(ClaudeHooks, BlankFileReadsAsEmptyObjectAndIsBackedUp) {
    fs::create_directories(settings.parent_path());
    put(settings, " \n\t\u00a0");
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(test::file_text(settings), golden("fresh_after.json"));
    EXPECT_EQ(test::file_text(backup), " \n\t\u00a0");
}

TEST_F(ClaudeHooks, ANonObjectRootIsReplacedOnlyWhileTheBackupHoldsIt) {
    fs::create_directories(settings.parent_path());
    put(settings, "[1, 2]");
    ASSERT_TRUE(install().ok);  // first run: the backup takes the array
    EXPECT_EQ(test::file_text(settings), golden("fresh_after.json"));
    EXPECT_EQ(test::file_text(backup), "[1, 2]");
    // Later the file is an array again; the backup holds older content, so
    // replacing the array would lose it.
    put(settings, "\"just a string\"");
    auto r = install();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.toast.find("does not hold a JSON object"), std::string::npos) << r.toast;
    EXPECT_EQ(test::file_text(settings), "\"just a string\"");
    EXPECT_EQ(test::file_text(backup), "[1, 2]");
}

TEST_F(ClaudeHooks, WrongKindsUnderHooksAreReplaced) {
    fs::create_directories(settings.parent_path());
    put(settings, R"({"hooks": "nonsense"})");
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(test::file_text(settings), golden("fresh_after.json"));
    put(settings, R"({"hooks": {"Stop": {"not": "an array"}, "Other": [1]}})");
    ASSERT_TRUE(install().ok);
    json after = json::parse(test::file_text(settings));
    EXPECT_EQ(after["hooks"]["Stop"].size(), 1u);
    EXPECT_EQ(after["hooks"]["Other"], json::array({1}));
}

TEST_F(ClaudeHooks, ASymlinkedSettingsFileStaysALink) {
    fs::create_directories(settings.parent_path());
    fs::create_directories(root / "dotfiles");
    fs::path real = root / "dotfiles" / "claude-settings.json";
    put(real, R"({"model": "opus"})");
    ::chmod(real.c_str(), 0640);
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

TEST_F(ClaudeHooks, NestingDeeperThan128LevelsIsRefused) {
    fs::create_directories(settings.parent_path());
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    put(settings, nested(128));
    EXPECT_TRUE(std::holds_alternative<json>(read_json_file(settings)));
    put(settings, nested(129));
    auto r = read_json_file(settings);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_NE(std::get<std::string>(r).find("is not valid JSON"), std::string::npos);
    put(settings, nested(100000));  // far too deep: refused, no crash
    EXPECT_TRUE(std::holds_alternative<std::string>(read_json_file(settings)));
}

TEST_F(ClaudeHooks, FailuresAreToastsAndTouchNothing) {
    EXPECT_EQ(install_claude_hooks(std::nullopt, kExe).toast,
              "Could not enable Claude integration: cannot locate home directory");
    fs::create_directories(settings);  // a folder where the file should be
    auto r = install();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.toast, "Could not enable Claude integration: not a regular file");
    fs::remove(settings);
    // A pipe or a link to a device is refused at once, neither waited on nor
    // read without end, and left in place.
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    EXPECT_EQ(install().toast, "Could not enable Claude integration: not a regular file");
    EXPECT_FALSE(claude_hooks_installed(settings));
    fs::remove(settings);
    fs::create_symlink("/dev/zero", settings);
    EXPECT_EQ(install().toast, "Could not enable Claude integration: not a regular file");
    EXPECT_TRUE(fs::is_symlink(settings));
    fs::remove(settings);
    put(settings, "{\"model\": \"caf\xe9\"}");  // Latin-1, not UTF-8
    r = install();
    EXPECT_EQ(r.toast, "Could not enable Claude integration: stream did not contain valid UTF-8");
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(test::file_text(settings), "{\"model\": \"caf\xe9\"}");
    EXPECT_FALSE(claude_hooks_installed(settings));
    fs::remove(settings);
    auto no_exe = install_claude_hooks(settings, std::nullopt);
    EXPECT_FALSE(no_exe.ok);
    EXPECT_FALSE(fs::exists(settings));
}

TEST(IsOwnHookGroup, LowerCasesAndNeedsTheSpacedWord) {
    auto group = [](const std::string& cmd) { return json{{"hooks", json::array({{{"command", cmd}}})}}; };
    EXPECT_TRUE(is_own_hook_group(group("/usr/bin/orvane hook idle")));
    EXPECT_TRUE(is_own_hook_group(group("/OPT/ORVANE HOOK WORKING")));
    EXPECT_TRUE(is_own_hook_group(group("'/a b/orvane' hook end")));
    EXPECT_FALSE(is_own_hook_group(group("/usr/bin/orvane hooked idle")));
    EXPECT_FALSE(is_own_hook_group(group("/usr/bin/term hook idle")));
    EXPECT_FALSE(is_own_hook_group(json{{"hooks", json::array({42, "orvane hook x"})}}));
    EXPECT_FALSE(is_own_hook_group(json{{"hooks", {{"command", "orvane hook x"}}}}));
    EXPECT_FALSE(is_own_hook_group(json::array()));
}

TEST(HookExePath, TheGroupCommandStartsWithTheQuotedExecutable) {
    json group = with_own_hooks(json::object(), platform::hook_exe_path("/opt/my apps/orvane"))["hooks"]["Stop"][0];
    EXPECT_EQ(group["hooks"][0]["command"], "'/opt/my apps/orvane' hook idle");
}

TEST_F(ClaudeHooks, TheCommandRunsTheExecutableThroughAShell) {
    // A stand-in executable under a path full of shell syntax records its
    // arguments; the shell must run it, not the syntax.
    fs::path dir = root / "it's $(touch pwned) `x` ; a&b";
    fs::create_directories(dir);
    fs::path exe = dir / "orvane";
    put(exe, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n");
    ::chmod(exe.c_str(), 0755);
    std::string command = with_own_hooks(json::object(), platform::hook_exe_path(exe))["hooks"]["Notification"][0]["hooks"][0]["command"];
    auto r = platform::run_process({"/bin/sh", "-c", command}, {.cwd = root.string()});
    ASSERT_TRUE(r.success()) << r.err;
    EXPECT_EQ(test::file_text(dir / "args"), "hook|waiting|");
    EXPECT_FALSE(fs::exists(root / "pwned"));
}

TEST_F(ClaudeHooks, InstalledTestNeedsEveryEvent) {
    ASSERT_TRUE(install().ok);
    EXPECT_TRUE(claude_hooks_installed());
    json doc = json::parse(test::file_text(settings));
    doc["hooks"]["SessionEnd"] = json::array({{{"hooks", json::array({{{"command", "other"}}})}}});
    put(settings, doc.dump());
    EXPECT_FALSE(claude_hooks_installed(settings));
    put(settings, "[]");
    EXPECT_FALSE(claude_hooks_installed(settings));
}

TEST_F(ClaudeHooks, AnOlderInstallIsMissingEventsAndIsReplacedInPlace) {
    // What an install before the permission and tool-result events wrote.
    json old = json::object();
    const std::pair<const char*, const char*> rows[] = {{"SessionStart", "idle"}, {"UserPromptSubmit", "working"},
                                                        {"PreToolUse", "working"}, {"Notification", "waiting"},
                                                        {"Stop", "idle"}, {"SessionEnd", "end"}};
    for (auto [event, word] : rows)
        old["hooks"][event] = json::array(
            {{{"hooks", json::array({{{"type", "command"}, {"command", "/old/orvane hook " + std::string(word)}}})}},
             {{"hooks", json::array({{{"type", "command"}, {"command", "mine"}}})}}});
    fs::create_directories(settings.parent_path());
    put(settings, old.dump());
    EXPECT_FALSE(claude_hooks_installed(settings));  // the panel offers the installation again
    ASSERT_TRUE(install().ok);
    EXPECT_TRUE(claude_hooks_installed(settings));
    json hooks = json::parse(test::file_text(settings))["hooks"];
    for (auto [event, word] : rows) {
        ASSERT_EQ(hooks[event].size(), 2u) << event;
        EXPECT_EQ(hooks[event][0]["hooks"][0]["command"], kExe.string() + " hook " + word) << event;
        EXPECT_EQ(hooks[event][1]["hooks"][0]["command"], "mine") << event;
    }
    EXPECT_EQ(hooks["Notification"][0]["matcher"], "permission_prompt");
    EXPECT_EQ(hooks["PermissionRequest"][0]["hooks"][0]["command"], kExe.string() + " hook waiting");
    EXPECT_EQ(hooks["PostToolUse"][0]["hooks"][0]["command"], kExe.string() + " hook working");
}
