// The command palette's model: the rows for the current query (the command
// table's rows, then one "Go to tab" row per tab), the keys that move the
// highlight, choose and close, and running a choice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/rules/action.h"
#include "app/rules/command_table.h"
#include "platform/input_events.h"

namespace orvane {

struct PaletteItem {
    Action action = Action::None;
    std::uint64_t argument = 0;
    std::string label;
    std::string hint;
};

// The matching rows for a query that the caller has already lower-cased.
std::vector<PaletteItem> build_palette_items(std::string_view lowered_query, std::span<const CommandEntry> commands,
                                             std::span<const std::string> tab_names);

// The highlighted row kept on the list: at most the last row, 0 without rows.
std::size_t clamp_palette_selection(std::size_t selected, std::size_t count);

struct PaletteKeys {
    std::optional<std::size_t> chosen;  // Enter on an existing row
    bool escape = false;
};
// Takes the arrow keys, Enter and Escape (Ctrl up; Shift and Alt ignored)
// from the frame's input and moves `selected`.
PaletteKeys take_palette_keys(platform::InputEvents& input, std::size_t& selected, std::size_t count);

}  // namespace orvane
