// The commands a user gives outside the terminal itself: shortcuts, palette
// rows, toolbar buttons, tab-row menus and right-panel buttons all become one
// Action with an unsigned argument, run by App::run_action.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

enum class Action : std::uint8_t {
    NewTab = 0,
    DuplicateTab = 1,
    CloseTab = 2,
    RenameTab = 3,
    NextTab = 4,
    PrevTab = 5,
    GoToTab = 6,  // the only action that reads its argument: a tab index
    TogglePanel = 7,
    ZoomIn = 8,
    ZoomOut = 9,
    ResetZoom = 10,
    ClearScrollback = 11,
    CopyFolderPath = 12,
    OpenInExplorer = 13,
    OpenInVsCode = 14,
    OpenConfigFile = 15,
    ImportConfig = 16,
    ExportConfig = 17,
    EnableClaudeHooks = 18,
    UpdateClaudeCode = 19,
    InstallUpdate = 20,
    TogglePalette = 21,
    ToggleSettings = 22,
    None = 23,  // does nothing when run
};

// The GoToTab argument of Ctrl+9: every bit set, standing for the last tab.
inline constexpr std::uint64_t kLastTabArgument = ~std::uint64_t(0);

// ZoomIn and ZoomOut: the size one step up or down, kept within 8 to 40.
float zoomed_font_size(float size, float step);

// The tab's folder as the folder actions may hand it to another program or
// the clipboard: only an absolute path of an existing directory without
// control characters; absent otherwise.
std::optional<std::string> folder_for_handoff(const std::string& folder);

// An action value from a stored number; anything past the last is None.
constexpr Action action_from_value(std::uint64_t v) { return v < 23 ? Action(v) : Action::None; }

}  // namespace orvane
