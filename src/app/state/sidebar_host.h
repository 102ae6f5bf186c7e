// The left panel's host side: the toolbar's actions, the git line of a row
// and carrying out a row word.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/rules/action.h"
#include "ui/sidebar_panel.h"
#include "watchers/git/git_status.h"

namespace orvane {

class App;
struct Frame;

Action toolbar_action(ui::ToolbarChoice choice);

// The git state stored under the folder text exactly as the tab gives it; a
// folder that is no repository has none.
std::optional<ui::GitSummary> git_summary(const GitStatusMap& git, const std::string& folder);

// The rename commit: binds the trimmed buffer to the folder's key (or
// removes the name when it is empty), records the edit, saves at once and
// shows the notice.
void commit_rename(App& app, Frame& frame);

// Carries out one row word for tab t (None does nothing).
void carry_out_row_word(App& app, Frame& frame, std::size_t t, ui::RowWord word);

}  // namespace orvane
