#include "app/rules/palette_model.h"

#include <algorithm>

#include "ui/command_palette_view.h"

namespace orvane {
namespace {

// Takes every unmodified (Ctrl up) press of `key`; whether there was one.
bool take_plain_key(platform::InputEvents& input, int key) {
    bool hit = false;
    for (auto& e : input.events) {
        if (e.taken || !e.is_key_down() || e.key != key || (e.mods & platform::mods::Control)) continue;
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
        if (ui::matches_query(q, label)) items.push_back({Action::GoToTab, i, std::move(label), ""});
    }
    return items;
}

std::size_t clamp_palette_selection(std::size_t selected, std::size_t count) {
    return count == 0 ? 0 : std::min(selected, count - 1);
}

PaletteKeys take_palette_keys(platform::InputEvents& input, std::size_t& selected, std::size_t count) {
    namespace k = platform::keys;
    PaletteKeys out;
    if (take_plain_key(input, k::Down)) selected = clamp_palette_selection(selected + 1, count);
    if (take_plain_key(input, k::Up) && selected > 0) --selected;
    const bool enter = take_plain_key(input, k::Enter) | take_plain_key(input, k::KpEnter);
    if (enter && selected < count) out.chosen = selected;
    out.escape = take_plain_key(input, k::Escape);
    return out;
}

}  // namespace orvane
