/*
 * Builds the command palette's rows for a lowered query and keeps its highlighted row in range.
 * build_palette_items lists the matching command rows first, then one row per matching tab.
 * move_palette_selection relies on clamp_palette_selection to bound a Down step.
 * take_palette_escape marks Escape presses taken in the frame's input so nothing after it sees
 * them.
 */
#include "app/rules/palette_model.h"

#include <algorithm>

#include "ui/command_palette_view.h"

namespace orvane {
namespace {

// Takes every unmodified (Ctrl up) press of `key`; whether there was one.
bool take_plain_key(platform::InputEvents& input, int key) {
    bool hit = false;
    for (auto& e : input.events) {
        // Presses already taken, other keys, non-presses and presses with Ctrl are skipped; Shift
        // and Alt do not matter.
        if (e.taken || !e.is_key_down() || e.key != key || (e.mods & platform::mods::Control)) continue;
        // The loop goes on after a hit, so two Escapes in one frame are both taken.
        e.taken = true;
        hit = true;
    }
    return hit;
}

}  // namespace

std::vector<PaletteItem> build_palette_items(std::string_view q, std::span<const CommandEntry> commands,
                                             std::span<const std::string> tab_names) {
    std::vector<PaletteItem> items;
    for (const CommandEntry& c : commands)
        if (ui::matches_query(q, c.label)) items.push_back({c.action, c.argument, c.label, c.hint});
    for (std::size_t i = 0; i < tab_names.size(); ++i) {
        std::string label = "Go to tab: " + tab_names[i];
        // The argument is the tab's index, and the matched label includes the prefix, so a query
        // "go" matches every tab row.
        if (ui::matches_query(q, label)) items.push_back({Action::GoToTab, i, std::move(label), ""});
    }
    return items;
}

std::size_t clamp_palette_selection(std::size_t selected, std::size_t count) {
    // Without the zero case count - 1 would wrap around; with it, selected 7 and count 3 give 2.
    return count == 0 ? 0 : std::min(selected, count - 1);
}

void move_palette_selection(const PaletteKeyPresses& presses, std::size_t& selected, std::size_t count) {
    // Down runs before Up, so both in one frame cancel out: row 2 of 5 becomes 3, then 2; Down on
    // the last row stays there.
    if (presses.down) selected = clamp_palette_selection(selected + 1, count);
    if (presses.up && selected > 0) --selected;
}

bool take_palette_escape(platform::InputEvents& input) { return take_plain_key(input, platform::keys::Escape); }

}  // namespace orvane
