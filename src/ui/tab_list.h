// The tab rows of the left panel: stripe, name, subtitle and badges per tab,
// the rename field in place of the row being renamed, and each row's context
// menu. The list changes nothing itself: clicks, keys and menu choices are
// reported through one TabRowAction that the panel carries out afterwards.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_events.h"
#include "ui/tab_row_model.h"

namespace orvane::ui {

// Everything one normal row shows, read by the host before the list is drawn.
struct TabRowView {
    std::string name;
    std::string folder;      // tab_cwd, as the tab reported it
    std::string folder_key;  // the key the stripe colour hashes
    ActivityState activity = ActivityState::NotRunning;
    bool needs_you_seen = false;
    RowFlags flags;
    std::size_t port_count = 0;
    bool ports_claude = false;  // any port owned by a Claude process
    std::optional<GitSummary> git;  // present for a repository
};

// The open rename field: its tab, that tab's folder and the edit buffer,
// which the field edits in place.
struct RenameRowView {
    std::size_t index = 0;
    std::string folder;
    std::string* buffer = nullptr;
};

struct TabListView {
    std::vector<TabRowView> rows;  // one per tab, in tab order
    std::size_t active_tab = 0;
    std::optional<RenameRowView> rename;
};

// Draws every row into the current window and reports into `slot`. `t` is
// the frame's input time in seconds.
void tab_list(const TabListView& view, TabRowAction& slot, const platform::InputEvents& input, float t);

// The six entries of a row's context menu; a chosen entry reports its word
// for `index` and closes the menu.
void tab_context_menu(TabRowAction& slot, std::size_t index);

// The rename row alone (label, field, Enter and Escape).
void rename_row(const RenameRowView& rename, TabRowAction& slot, const platform::InputEvents& input);

}  // namespace orvane::ui
