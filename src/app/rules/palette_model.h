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

// The palette's arrows and Enter as the query field's own keys reach it,
// each after the characters typed before it: a quick query and its Enter
// may arrive in one frame and reach the field over several.
struct PaletteKeyPresses {
    bool down = false, up = false, enter = false;
};
// Moves `selected` by the arrows, kept inside the list of `count` rows.
void move_palette_selection(const PaletteKeyPresses& presses, std::size_t& selected, std::size_t count);

// Takes every Escape (Ctrl up; Shift and Alt ignored) from the frame's
// input: the palette closes at once, whatever was typed before it.
bool take_palette_escape(platform::InputEvents& input);

}  // namespace orvane
