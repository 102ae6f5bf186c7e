// The settings file of a temporary home and the installer run on it.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/path_text.h"
#include "support/file_text.h"
#include "watchers/claude/claude_hooks.h"
#include "watchers/claude/temp_home.h"

namespace orvane::test {

// Writes s byte for byte in binary mode, replacing any existing file at p.
inline void put(const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
// Reads an expected file from the source tree's golden folder, found through ORVANE_SOURCE_DIR.
inline std::string golden(const char* name) {
    return file_text(std::filesystem::path(ORVANE_SOURCE_DIR) / "tests/watchers/claude/golden" / name);
}

// A fixed executable path with no spaces, so its text appears unquoted in the expected commands.
inline const std::filesystem::path kExe = "/opt/orvane/bin/orvane";

class ClaudeHooks : public TempHome {
protected:
    // The base SetUp must run first so that `home` is set before the paths are derived from it.
    void SetUp() override {
        TempHome::SetUp();
        settings = home / ".claude" / "settings.json";
        backup = home / ".claude" / "settings.json.orvane-backup";
    }
    HookInstallResult install() { return install_claude_hooks(settings, kExe); }
    // The path in UTF-8, the form the toasts quote.
    std::string settings_text() const { return platform::path_to_utf8(settings); }
    std::filesystem::path settings, backup;
};

}  // namespace orvane::test
