// The action dispatcher: every command from a shortcut, a palette row, a
// toolbar button, a tab-row menu entry or a right-panel button runs here, in
// the frame that saw the input.
#include <algorithm>
#include <filesystem>
#include <optional>

#include <imgui.h>

#include "app/state/app.h"
#include "platform/open_default.h"
#include "platform/path_text.h"

namespace orvane {
namespace {

// Bounds for zooming; ResetZoom sets the default.
constexpr float kMinFontSize = 8.0f, kMaxFontSize = 40.0f, kDefaultFontSize = 14.0f;

// The clipboard takes the text when the toolkit has a clipboard at all.
bool copy_to_clipboard(const std::string& text) {
    // Without a toolkit context (headless runs) nothing is copied and no toast follows.
    if (!ImGui::GetCurrentContext()) return false;
    ImGui::SetClipboardText(text.c_str());
    return true;
}

// A folder refused by folder_for_handoff shows the same toast as a missing `code` command.
void open_in_vs_code(App& app, Frame& frame, const std::optional<std::string>& folder) {
    if (!folder) {
        app.show_toast("VS Code (`code`) not found in PATH");
        return;
    }
    if (!platform::open_in_vs_code(*folder))
        app.show_toast("VS Code (`code`) not found in PATH");
}

}  // namespace

// Returns the folder only when it holds no control character and names an existing absolute
// directory; otherwise nothing.
std::optional<std::string> folder_for_handoff(const std::string& folder) {
    // The folder comes from what programs print in the tab: it may name a
    // web address, a relative path or hold a line break that a paste would
    // submit to a shell. A TAB is an ordinary character of a folder's name.
    for (std::size_t i = 0; i < folder.size(); ++i) {
        const auto c = static_cast<unsigned char>(folder[i]);
        // UTF-8 encodes the C1 controls U+0080 to U+009F as 0xC2 followed by 0x80 to 0x9F.
        const bool c1 = c == 0xC2 && i + 1 < folder.size() && static_cast<unsigned char>(folder[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(folder[i + 1]) <= 0x9F;
        // "/tmp\n" is refused; "a\tb" passes this check.
        if ((c < 0x20 && c != '\t') || c == 0x7F || c1) return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path path = platform::path_from_utf8(folder);
    // A relative "src" fails is_absolute; the error code makes a missing path return false instead
    // of throwing.
    if (folder.empty() || !path.is_absolute() || !std::filesystem::is_directory(path, ec)) return std::nullopt;
    return folder;
}

// Clamped to 8..40: 40 + 1 stays 40, and 8.5 - 1 becomes 8.
float zoomed_font_size(float size, float step) { return std::min(kMaxFontSize, std::max(kMinFontSize, size + step)); }

void App::run_action(Frame& frame, Action action, std::uint64_t argument) {
    const std::size_t n = tab_count();
    // False with no tabs or an active index past the end.
    const bool has_tab = active_tab < n;
    switch (action) {
    case Action::NewTab:
    case Action::DuplicateTab: {
        if (action == Action::DuplicateTab && !has_tab) return;
        // NewTab opens in the default start folder, DuplicateTab in the active tab's current
        // folder.
        const std::string folder =
            action == Action::NewTab ? default_start_folder() : tab_cwd(tabs[active_tab]);
        spawn_tab(folder);
        // The appended tab becomes active; when spawning fails, no tab is added and the last
        // existing tab becomes active instead.
        if (tab_count() > 0) active_tab = tab_count() - 1;
        return;
    }
    case Action::CloseTab:
        // A tab running Claude asks for confirmation first; with no tab, close_tab gets an index
        // past the end and does nothing.
        if (has_tab && tab_runs_claude(active_tab)) pending_confirm = PendingConfirm::close_tab(active_tab);
        else close_tab(frame, active_tab);
        return;
    case Action::RenameTab:
        if (!has_tab) return;
        // The field starts out holding the tab's current name.
        rename = RenameField{active_tab, tab_display_name(active_tab)};
        return;
    case Action::NextTab:
        // Wraps around: the third of three tabs goes to the first.
        if (n > 0) active_tab = (active_tab + 1) % n;
        return;
    case Action::PrevTab:
        // Adding n keeps the unsigned index from going below zero: the first of three goes to the
        // third.
        if (n > 0) active_tab = (active_tab + n - 1) % n;
        return;
    case Action::GoToTab:
        // An argument past the last tab is ignored.
        if (argument < n) active_tab = std::size_t(argument);
        return;
    case Action::TogglePanel:
        config.show_right_panel = !config.show_right_panel;
        // mark_dirty starts the debounced save clock only if it is not already running.
        mark_dirty(frame.now);
        return;
    case Action::ZoomIn:
    case Action::ZoomOut:
        // One point per press, held within the bounds.
        config.font_size = zoomed_font_size(config.font_size, action == Action::ZoomIn ? 1.0f : -1.0f);
        mark_dirty(frame.now);
        return;
    case Action::ResetZoom:
        config.font_size = kDefaultFontSize;
        mark_dirty(frame.now);
        return;
    case Action::ClearScrollback:
        if (!has_tab) return;
        clear_scrollback(tabs[active_tab]);
        // After the scrollback is cleared, a form feed (Ctrl+L) is sent to the shell.
        write_to_tab(tabs[active_tab], std::string(1, '\x0c'));
        return;
    case Action::CopyFolderPath: {
        if (!has_tab) return;
        const auto folder = folder_for_handoff(tab_cwd(tabs[active_tab]));
        // The toast shows only when the folder passed the checks and the clipboard took it.
        if (folder && copy_to_clipboard(*folder)) show_toast("Copied " + *folder);
        return;
    }
    case Action::OpenInExplorer:
        if (!has_tab) return;
        if (auto folder = folder_for_handoff(tab_cwd(tabs[active_tab])))
            platform::open_with_default_handler(*folder);
        return;
    case Action::OpenInVsCode:
        if (has_tab) open_in_vs_code(*this, frame, folder_for_handoff(tab_cwd(tabs[active_tab])));
        return;
    case Action::OpenConfigFile:
        // Saving first puts any pending changes into the file before it opens.
        save_config(frame.now);
        if (config_path) {
            const auto opened = platform::open_text_file(platform::path_to_utf8(*config_path));
            if (opened.fallback_editor) show_toast("No program opens .toml files: opened in " + *opened.fallback_editor);
        }
        return;
    case Action::ImportConfig:
        import_config(frame);
        return;
    case Action::ExportConfig:
        export_config(frame);
        return;
    case Action::EnableClaudeHooks:
        enable_claude_hooks();
        return;
    case Action::UpdateClaudeCode:
        // While the kill-all job runs, no update dialog opens.
        if (!kill_all_job) confirm_claude_update = true;
        return;
    case Action::InstallUpdate:
        install_latest_release();
        return;
    case Action::TogglePalette:
        // Reopening starts with an empty query and the first row highlighted.
        if (palette) palette.reset();
        else palette = PaletteState{};
        return;
    case Action::ToggleSettings:
        settings_open = !settings_open;
        return;
    case Action::None:
        return;
    }
}

}  // namespace orvane
