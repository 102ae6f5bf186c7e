/*
 * Builds the command palette's rows and runs the palette for one frame. build_palette_items
 * filters the fixed command table, plus one "Go to tab" row per tab, by the lower-cased query.
 * run_command_palette rebuilds these rows every frame and clamps the selection. Up, Down, Enter
 * and Escape steer it before the query field sees the input. It then draws the box and runs the
 * row that was clicked or chosen with Enter. Choosing a row or pressing Escape closes the palette.
 */
#include "app/palette_model.h"

#include <algorithm>

#include "app/app.h"
#include "text/unicode.h"
#include "ui/command_palette_view.h"
#include "ui/widgets.h"

namespace orvane {
namespace {

// Takes every unmodified (Ctrl up) press of `key`; whether there was one.
bool take_plain_key(platform::InputEvents& input, int key) {
    // Every matching press is marked taken, not just the first, yet the result is one bool: two
    // Down presses in one frame both leave the input but move the selection one step.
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
        // The row's argument is the tab's position in tab_names, which is the index GoToTab reads.
        if (ui::matches_query(q, label)) items.push_back({Action::GoToTab, i, std::move(label), ""});
    }
    return items;
}

std::vector<PaletteItem> build_palette_items(const App& app) {
    if (!app.palette) return {};
    std::vector<std::string> names;
    names.reserve(app.tab_count());
    for (std::size_t i = 0; i < app.tab_count(); ++i) names.push_back(app.tab_display_name(i));
    return build_palette_items(text::to_lower_unicode(app.palette->query), command_table(), names);
}

std::size_t clamp_palette_selection(std::size_t selected, std::size_t count) {
    // Keeps the selection on the last row when the list shrinks; for example, selected 5 with 3
    // rows gives 2, and an empty list gives 0.
    return count == 0 ? 0 : std::min(selected, count - 1);
}

PaletteKeys take_palette_keys(platform::InputEvents& input, std::size_t& selected, std::size_t count) {
    namespace k = platform::keys;
    PaletteKeys out;
    if (take_plain_key(input, k::Down)) selected = clamp_palette_selection(selected + 1, count);
    if (take_plain_key(input, k::Up) && selected > 0) --selected;
    // A bitwise or rather than ||, so both Enter keys are taken even when the first one already
    // matched.
    const bool enter = take_plain_key(input, k::Enter) | take_plain_key(input, k::KpEnter);
    if (enter && selected < count) out.chosen = selected;
    out.escape = take_plain_key(input, k::Escape);
    return out;
}

void run_command_palette(App& app, Frame& frame) {
    if (!app.palette) return;
    std::vector<PaletteItem> items = build_palette_items(app);
    PaletteState& st = *app.palette;
    // The row count changes with the query and the tabs, so the stored selection is clamped before
    // the keys move it.
    st.selected = clamp_palette_selection(st.selected, items.size());
    const PaletteKeys keys = take_palette_keys(frame.input, st.selected, items.size());
    // The keys the palette took must not reach its query field.
    for (int key : {platform::keys::Down, platform::keys::Up, platform::keys::Enter, platform::keys::KpEnter,
                    platform::keys::Escape})
        if (ui::key_pressed(frame.input, key)) ui::hide_key_from_widgets(key);

    std::vector<ui::PaletteRowView> rows;
    rows.reserve(items.size());
    for (const auto& it : items) rows.push_back({it.label, it.hint});
    std::optional<std::size_t> clicked;
    const std::string query_before = st.query;
    ui::command_palette_box(st.query, st.selected, rows, clicked);

    // Enter acts on the list of the query as it stands after this frame's
    // typing, whose first row is then the highlighted one; a click acts on
    // the rows it hit, those drawn.
    std::optional<PaletteItem> chosen;
    if (clicked && *clicked < items.size()) {
        chosen = items[*clicked];  // a click replaces a choice made with Enter
    } else if (keys.chosen) {
        if (st.query != query_before) items = build_palette_items(app);
        if (st.selected < items.size()) chosen = items[st.selected];
    }

    if (keys.escape) app.palette.reset();
    if (chosen) {
        // The palette is closed before the action runs, so the action finds it closed.
        app.palette.reset();
        app.run_action(frame, chosen->action, chosen->argument);
    }
}

}  // namespace orvane
