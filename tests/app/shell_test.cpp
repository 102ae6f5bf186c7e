/*
 * Tests how the shell to start is chosen from an optional setting and an injected environment
 * lookup, with the fallback differing between Windows and other platforms.
 */
#include "app/rules/shell.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvane;

// Order traced by the cases: a present setting wins unchanged, even when empty or blank; otherwise
// COMSPEC, trimmed, unless blank; then SHELL, trimmed, unless empty; then the fallback. COMSPEC "
// " with SHELL "/bin/bash" gives "/bin/bash".
TEST(ResolveShell, SettingThenComspecThenShellThenBinSh) {
#ifdef _WIN32
    const std::string kFallback = "cmd.exe";
#else
    const std::string kFallback = "/bin/sh";
#endif
    using Env = std::map<std::string, std::string>;
    struct Case {
        std::optional<std::string> setting;
        Env env;
        std::string want;
    };
    const Case cases[] = {
        {std::string("zsh"), {{"COMSPEC", "x"}}, "zsh"},
        {std::string(""), {{"COMSPEC", "x"}}, ""},  // present but empty: handed on unchanged
        {std::string("  "), {}, "  "},
        {std::nullopt, {{"COMSPEC", "  /bin/dash \t"}, {"SHELL", "/bin/bash"}}, "/bin/dash"},
        {std::nullopt, {{"COMSPEC", "   "}, {"SHELL", "/bin/bash"}}, "/bin/bash"},
        {std::nullopt, {{"SHELL", " /usr/bin/zsh "}}, "/usr/bin/zsh"},
        {std::nullopt, {{"SHELL", ""}}, kFallback},
        {std::nullopt, {}, kFallback},
    };
    for (const auto& c : cases) {
        // Answers only from the case's map, so the process's real environment never affects a
        // case; a name not in the map reads as unset.
        auto env = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(resolve_shell(c.setting, env), c.want);
    }
}
