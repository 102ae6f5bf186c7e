/*
 * Picks the shell for new tabs: the setting exactly as given, else the first non-blank trimmed
 * COMSPEC or SHELL from the injected lookup, else the platform's fallback.
 */
#include "app/rules/shell.h"

#include "platform/system.h"
#include "text/unicode.h"

namespace orvane {

std::string resolve_shell(const std::optional<std::string>& shell_setting, const EnvLookup& env) {
    if (shell_setting) return *shell_setting;
    for (const char* var : {"COMSPEC", "SHELL"}) {
        if (auto v = env(var)) {
            std::string_view t = text::trim_unicode_space(*v);
            if (!t.empty()) return std::string(t);
        }
    }
    return platform::fallback_shell();
}

}  // namespace orvane
