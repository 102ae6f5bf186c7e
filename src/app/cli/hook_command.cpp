// The `hook` command that Claude Code's hooks run inside a tab: it writes
// the tab's state word to data_local_dir/claude/<tab id>, or deletes the
// file for "end". The word comes from the event that Claude Code describes
// on standard input, or from the command line when no event can be read.
// It reads no configuration, starts no thread and never fails: whatever
// goes wrong, nothing is printed and the exit code is 0.
#include <filesystem>

#include "app/cli/command_line.h"
#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/standard_input.h"
#include "platform/system.h"
#include "text/unicode.h"
#include "watchers/claude/hook_payload.h"

namespace orvane {
namespace {

// Claude Code writes the payload and closes the pipe at once; the hook's
// own time-out is 5 s, so a writer that never closes costs well under it.
constexpr std::chrono::milliseconds kPayloadTimeout{1000};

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

void run_hook_subcommand(const std::string& argument) {
    namespace fs = std::filesystem;
    try {
        std::optional<std::string> id = platform::get_env("ORVANE_TAB_ID");
        if (!id || !is_plain_tab_id(*id)) return;
        std::optional<HookEvent> event;
        if (auto in = platform::read_piped_input(kMaxHookPayloadBytes, kPayloadTimeout))
            event = parse_hook_payload(in->bytes, in->complete);
        const std::string word = hook_word(event, argument);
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
        // Whatever stands at the path (a link, a pipe) is replaced, never
        // written through; a folder there stays and the write fails.
        if (!id->empty()) platform::replace_small_file(file, word);
    } catch (...) {
        // Nothing the hook does may fail the hook.
    }
}

}  // namespace orvane
