// The `hook` command that Claude Code's hooks run inside a tab: it writes
// the tab's state word to data_local_dir/claude/<tab id>, or deletes the
// file for "end". It reads no configuration, starts no thread and never
// fails: whatever goes wrong, nothing is printed and the exit code is 0.
#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "platform/folders.h"
#include "platform/system.h"
#include "text/unicode.h"

namespace orvane {
namespace {

// A plain file name: ASCII letters, digits and "-" only (no separators,
// dots or drive letters). The empty value passes.
bool is_plain_tab_id(const std::string& id) {
    for (char c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void run_hook_subcommand(const std::string& word) {
    namespace fs = std::filesystem;
    try {
        std::optional<std::string> id = platform::get_env("ORVANE_TAB_ID");
        if (!id || !is_plain_tab_id(*id)) return;
        std::optional<platform::AppFolders> folders = platform::resolve_app_folders();
        if (!folders) return;
        fs::path dir = folders->data_local_dir / "claude";
        fs::path file = dir / *id;
        std::error_code ec;
        if (word == "end") {
            // Only ever a file: with an empty tab id the path is the folder itself.
            if (!fs::is_directory(fs::symlink_status(file, ec))) fs::remove(file, ec);
            return;
        }
        std::string_view t = text::trim_unicode_space(word);
        if (t != "working" && t != "waiting" && t != "idle") return;
        fs::create_directories(dir, ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (out) out.write(word.data(), std::streamsize(word.size()));
    } catch (...) {
        // Nothing the hook does may fail the hook.
    }
}

}  // namespace orvane
