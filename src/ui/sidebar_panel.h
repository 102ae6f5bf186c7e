// The left panel: a header row with the title and the toolbar, then the tab
// list in a scroll area. The toolbar's buttons run their action through the
// host at once, while the header is drawn, so a new tab shows in the list of
// the same frame; the list's one report is handed to the host after it.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/input_events.h"
#include "ui/tab_list.h"

namespace orvane::ui {

// A newer release the update check found.
struct ReleaseBadge {
    std::string version;
    std::string notes;
};

struct SidebarHeaderView {
    std::string title;                  // the `title` setting as stored
    std::optional<ReleaseBadge> release;
    bool claude_update_running = false; // the "⟳" button is disabled meanwhile
};

// What a toolbar button or the import/export menu asks for.
enum class ToolbarChoice { None, NewTab, ToggleSettings, InstallUpdate, UpdateClaudeCode, ImportConfig, ExportConfig };

// One toolbar item's width, and the narrower form it can take when the row
// is short (the release button shows "⬆" alone); equal when it has none.
struct ToolbarItemWidth {
    float full = 0;
    float compact = 0;
};

// Where the header's pieces go in a row from `left` to `right`: the title
// from left + 10, the toolbar's items right to left from right - 6. The
// toolbar never covers the title and never leaves the row: the title gives
// way first (it is cut to `title_room`), then the items take their narrower
// forms, then the gaps between them close.
struct HeaderLayout {
    float title_room = 0;
    std::vector<float> item_left;  // left edge of each item, in the order added
    std::vector<bool> compact;     // which items took their narrower form
};
HeaderLayout layout_header(float left, float right, float title_width, std::span<const ToolbarItemWidth> items,
                           float spacing);

// The header's title: the setting trimmed, "Orvane" when that is empty.
std::string header_title(std::string_view title_setting);
// The update button's hover text.
std::string release_hover_text(const ReleaseBadge& release);

class SidebarHost {
public:
    virtual ~SidebarHost() = default;
    virtual SidebarHeaderView header() = 0;
    // Runs the chosen button's action now.
    virtual void toolbar(ToolbarChoice choice) = 0;
    // The rows, read after the toolbar ran.
    virtual TabListView tab_rows() = 0;
    // Carries out the list's report (at most one per frame).
    virtual void carry_out(const TabRowAction& action) = 0;
};

// The whole panel content, into the current window.
void sidebar_panel(SidebarHost& host, const platform::InputEvents& input, float t);

// The header row alone: 10 px, the title, and the toolbar from the right edge.
void sidebar_header(SidebarHost& host);
// The toolbar's items, in the order they are added (right to left), as the
// layout measures them.
std::vector<ToolbarItemWidth> toolbar_item_widths(const SidebarHeaderView& header);
// The toolbar's items at the places `layout` gave them; returns the clicked one.
ToolbarChoice sidebar_toolbar(const SidebarHeaderView& header, const HeaderLayout& layout);
// The "⇅" menu's two entries; returns the chosen one (and closes the menu).
ToolbarChoice import_export_menu();

}  // namespace orvane::ui
