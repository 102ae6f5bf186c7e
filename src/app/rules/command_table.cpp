/*
 * Holds the palette's fixed rows and the update service's address. The base address and the table
 * are each built once, on first use, in function-local statics. The install row's label therefore
 * names the service's host as it stood at that first call. The file-manager row takes its word
 * from the platform.
 */
#include "app/rules/command_table.h"

#include <array>

#include "integration/service.h"
#include "platform/desktop_words.h"

namespace orvane {

std::string_view update_service_base_url() {
    static const std::string base = update_service_base();
    return base;
}

std::string host_of_url(std::string_view url) {
    if (auto p = url.find("://"); p != std::string_view::npos) url.remove_prefix(p + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
    // A bracketed host keeps its brackets and the colons inside them: "[::1]:80" gives "[::1]".
    // When the "]" is missing, the rest is kept whole.
    if (!url.empty() && url.front() == '[') {
        auto close = url.find(']');
        return std::string(url.substr(0, close == std::string_view::npos ? url.size() : close + 1));
    }
    return std::string(url.substr(0, url.find(':')));
}

std::string update_service_host() { return host_of_url(update_service_base_url()); }

std::span<const CommandEntry> command_table() {
    static const std::array<CommandEntry, kCommandTableRows> table = {{
        {Action::ToggleSettings, 0, "Settings: color palette, title, opacity\u2026", "Ctrl+,"},
        {Action::NewTab, 0, "New tab", "Ctrl+Shift+T"},
        {Action::DuplicateTab, 0, "Duplicate tab (same folder)", "Ctrl+Shift+D"},
        {Action::CloseTab, 0, "Close tab", "Ctrl+Shift+W"},
        {Action::RenameTab, 0, "Rename tab (bound to this folder)", "F2"},
        {Action::NextTab, 0, "Next tab", "Ctrl+Tab"},
        {Action::PrevTab, 0, "Previous tab", "Ctrl+Shift+Tab"},
        {Action::TogglePanel, 0, "Toggle ports & git panel", "Ctrl+Shift+B"},
        {Action::ZoomIn, 0, "Zoom in", "Ctrl+="},
        {Action::ZoomOut, 0, "Zoom out", "Ctrl+-"},
        {Action::ResetZoom, 0, "Reset zoom", "Ctrl+0"},
        {Action::ClearScrollback, 0, "Clear screen and scrollback", "Ctrl+Shift+K"},
        {Action::CopyFolderPath, 0, "Copy current folder path", ""},
        {Action::OpenInExplorer, 0, std::string("Open folder in ") + platform::desktop_words().file_manager, ""},
        {Action::OpenInVsCode, 0, "Open folder in VS Code", ""},
        {Action::OpenConfigFile, 0, "Open config file", ""},
        {Action::ImportConfig, 0, "Import config (settings + tab names)\u2026", ""},
        {Action::ExportConfig, 0, "Export config (settings + tab names)\u2026", ""},
        {Action::EnableClaudeHooks, 0, "Enable Claude Code integration (hooks)", ""},
        {Action::UpdateClaudeCode, 0, "Update Claude Code (kills every running Claude)", ""},
        {Action::InstallUpdate, 0, "Install the latest orvane (" + update_service_host() + ")", ""},
    }};
    return table;
}

}  // namespace orvane
