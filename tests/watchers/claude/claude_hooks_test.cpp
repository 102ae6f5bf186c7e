/*
 * Exercises install_claude_hooks and its helpers on a temporary home's settings.json. Results are
 * compared with golden files and with the backup beside the settings file. Successful runs keep
 * user groups and replace groups that is_own_hook_group recognizes. A run that changes nothing
 * leaves the first backup alone. Refused input produces a toast and leaves both the settings file
 * and the backup untouched. claude_hooks_installed is checked to need an entry for every bound
 * event.
 */
#include "watchers/claude/claude_hooks.h"

#include <gtest/gtest.h>

#include "claude_hooks_fixture.h"
#include "platform/shell_words.h"
#include "platform/system.h"

using namespace orvane;
namespace fs = std::filesystem;
using nlohmann::json;

using test::ClaudeHooks;
using test::golden;
using test::kExe;
using test::put;

TEST_F(ClaudeHooks, FreshInstallCreatesTheFolderAndOnlyTheHooks) {
#ifdef _WIN32
    // The user's profile folder is a known folder there, not $HOME.
    ASSERT_TRUE(platform::home_dir());
    EXPECT_EQ(claude_settings_path(), *platform::home_dir() / ".claude" / "settings.json");
#else
    // Off Windows, the located settings path must match the fixture's path under the temporary
    // home.
    EXPECT_EQ(claude_settings_path(), settings);
#endif
    EXPECT_FALSE(claude_hooks_installed(settings));
    auto r = install();
    ASSERT_TRUE(r.ok) << r.toast;
    EXPECT_EQ(r.toast, "Claude integration enabled in " + settings_text() + " (restart running Claude sessions)");
    EXPECT_EQ(test::file_text(settings), golden("fresh_after.json"));
    EXPECT_FALSE(fs::exists(backup));  // nothing to back up
    // The installer writes through a ".orvane-tmp" sibling, which must be gone once the run
    // finishes.
    EXPECT_FALSE(fs::exists(settings.string() + ".orvane-tmp"));
    EXPECT_TRUE(claude_hooks_installed(settings));
}

TEST_F(ClaudeHooks, KeepsUserGroupsReplacesOldOnesAndASecondRunChangesNothing) {
    fs::create_directories(settings.parent_path());
    const std::string before = golden("user_before.json");
    put(settings, before);
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(test::file_text(settings), golden("user_after.json"));
    // The backup keeps the user's original bytes, not a re-serialised copy.
    EXPECT_EQ(test::file_text(backup), before);
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(test::file_text(settings), golden("user_after.json"));
    EXPECT_EQ(test::file_text(backup), before);  // the backup still holds the file before the first run
}

TEST_F(ClaudeHooks, InvalidJsonIsRefusedWithoutBackupOrWrite) {
    fs::create_directories(settings.parent_path());
    // The three inputs fail in different ways: a trailing comma, content after the value, and a
    // misspelled literal.
    for (std::string bad : {"{\"a\": 1,}", "{} trailing", "{\"a\": tru}"}) {
        put(settings, bad);
        auto r = install();
        EXPECT_FALSE(r.ok);
        // rfind with position 0 is a starts-with test, since the parser's message follows the
        // prefix.
        EXPECT_EQ(r.toast.rfind("Could not enable Claude integration: " + settings_text() + " is not valid JSON: ", 0), 0u)
            << r.toast;
        EXPECT_EQ(test::file_text(settings), bad);
        EXPECT_FALSE(fs::exists(backup));
        EXPECT_FALSE(claude_hooks_installed(settings));
    }
}

TEST_F(ClaudeHooks, BlankFileReadsAsEmptyObjectAndIsBackedUp) {
    fs::create_directories(settings.parent_path());
    // Blank content, including U+00A0, is read as an empty object yet still backed up verbatim.
    put(settings, " \n\t\u00a0");
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(test::file_text(settings), golden("fresh_after.json"));
    EXPECT_EQ(test::file_text(backup), " \n\t\u00a0");
}

// The first run can replace a non-object root because the new backup preserves it. On a later run
// the backup already holds older content, so the installer refuses and changes neither file.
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
    // Stop holds a non-array and gets our single group. "Other" is not an event we bind, so it is
    // kept untouched.
    put(settings, R"({"hooks": {"Stop": {"not": "an array"}, "Other": [1]}})");
    ASSERT_TRUE(install().ok);
    json after = json::parse(test::file_text(settings));
    EXPECT_EQ(after["hooks"]["Stop"].size(), 1u);
    EXPECT_EQ(after["hooks"]["Other"], json::array({1}));
}

// 128 nested arrays parse; 129 are reported as invalid JSON through read_json_file's error string.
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

// Each failure is reported only as a toast. A missing home, a folder in the file's place and
// Latin-1 bytes all leave the settings file as it was, with no backup created.
TEST_F(ClaudeHooks, FailuresAreToastsAndTouchNothing) {
    EXPECT_EQ(install_claude_hooks(std::nullopt, kExe).toast,
              "Could not enable Claude integration: cannot locate home directory");
    fs::create_directories(settings);  // a folder where the file should be
    auto r = install();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.toast, "Could not enable Claude integration: not a regular file");
    fs::remove(settings);
    put(settings, "{\"model\": \"caf\xe9\"}");  // Latin-1, not UTF-8
    r = install();
    EXPECT_EQ(r.toast, "Could not enable Claude integration: stream did not contain valid UTF-8");
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(test::file_text(settings), "{\"model\": \"caf\xe9\"}");
    EXPECT_FALSE(claude_hooks_installed(settings));
    fs::remove(settings);
    // Without an executable path nothing is written, not even a new file.
    auto no_exe = install_claude_hooks(settings, std::nullopt);
    EXPECT_FALSE(no_exe.ok);
    EXPECT_FALSE(fs::exists(settings));
}

// A command counts as ours when it contains "orvane" followed by " hook " as a separate word,
// ignoring case. Quoted paths also match. A group whose "hooks" is not an array of objects with a
// "command" member, or that is not an object, is not ours.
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

// Stop is bound to the word idle. A path with a space is double-quoted on Windows and
// single-quoted elsewhere.
TEST(HookExePath, TheGroupCommandStartsWithTheQuotedExecutable) {
    json group = with_own_hooks(json::object(), platform::hook_exe_path("/opt/my apps/orvane"))["hooks"]["Stop"][0];
#ifdef _WIN32
    EXPECT_EQ(group["hooks"][0]["command"], "\"/opt/my apps/orvane\" hook idle");
#else
    EXPECT_EQ(group["hooks"][0]["command"], "'/opt/my apps/orvane' hook idle");
#endif
}

TEST_F(ClaudeHooks, InstalledTestNeedsEveryEvent) {
    ASSERT_TRUE(install().ok);
    EXPECT_TRUE(claude_hooks_installed(settings));
    json doc = json::parse(test::file_text(settings));
    // Giving SessionEnd only a foreign group is enough to make the check fail.
    doc["hooks"]["SessionEnd"] = json::array({{{"hooks", json::array({{{"command", "other"}}})}}});
    put(settings, doc.dump());
    EXPECT_FALSE(claude_hooks_installed(settings));
    put(settings, "[]");
    EXPECT_FALSE(claude_hooks_installed(settings));
}

// Builds the older layout: eight events, each with our group first and the user's "mine" group
// second. It has no PostToolUseFailure or PreCompact entries, and its Notification matcher is
// narrower.
TEST_F(ClaudeHooks, AnOlderInstallIsMissingEventsAndIsReplacedInPlace) {
    // What the install before the failed-tool and compaction events wrote:
    // the notification entry ran for permission prompts only.
    json old = json::object();
    struct Row { const char* event; const char* matcher; const char* word; };
    const Row rows[] = {{"SessionStart", nullptr, "idle"},      {"UserPromptSubmit", nullptr, "working"},
                        {"PreToolUse", "*", "working"},         {"PermissionRequest", "*", "waiting"},
                        {"PostToolUse", "*", "working"},        {"Notification", "permission_prompt", "waiting"},
                        {"Stop", nullptr, "idle"},              {"SessionEnd", nullptr, "end"}};
    for (const Row& r : rows) {
        // "/old/orvane hook <word>" is still recognized as ours, so it is replaced rather than
        // duplicated.
        json ours = {{"hooks", json::array({{{"type", "command"}, {"command", "/old/orvane hook " + std::string(r.word)}}})}};
        if (r.matcher) ours["matcher"] = r.matcher;
        old["hooks"][r.event] = json::array({ours, {{"hooks", json::array({{{"type", "command"}, {"command", "mine"}}})}}});
    }
    fs::create_directories(settings.parent_path());
    put(settings, old.dump());
    EXPECT_FALSE(claude_hooks_installed(settings));  // the panel offers the installation again
    ASSERT_TRUE(install().ok);
    EXPECT_TRUE(claude_hooks_installed(settings));
    json hooks = json::parse(test::file_text(settings))["hooks"];
    for (const Row& r : rows) {
        // Replacement happens in place: our group stays at index 0 and the user's group stays at
        // index 1.
        ASSERT_EQ(hooks[r.event].size(), 2u) << r.event;
        EXPECT_EQ(hooks[r.event][0]["hooks"][0]["command"], kExe.string() + " hook " + r.word) << r.event;
        EXPECT_EQ(hooks[r.event][1]["hooks"][0]["command"], "mine") << r.event;
    }
    EXPECT_EQ(hooks["Notification"][0]["matcher"], "permission_prompt|agent_needs_input");
    const std::pair<const char*, const char*> added[] = {{"PostToolUseFailure", "working"}, {"PreCompact", "working"}};
    for (auto [event, word] : added) {
        ASSERT_EQ(hooks[event].size(), 1u) << event;
        EXPECT_EQ(hooks[event][0]["hooks"][0]["command"], kExe.string() + " hook " + word) << event;
    }
    EXPECT_EQ(hooks["PostToolUseFailure"][0]["matcher"], "*");
    EXPECT_FALSE(hooks["PreCompact"][0].contains("matcher"));  // manual and automatic compaction alike
}
