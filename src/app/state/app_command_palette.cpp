// The frame's palette step while the palette is open: rows, keys, the box,
// then closing and running a choice.
#include "app/state/app.h"
#include "app/rules/command_table.h"
#include "app/rules/palette_model.h"
#include "text/unicode.h"
#include "ui/command_palette_view.h"
#include "ui/widgets.h"

namespace orvane {
namespace {

// The rows for the open palette's query and the tabs.
std::vector<PaletteItem> palette_items(const App& app) {
    if (!app.palette) return {};
    std::vector<std::string> names;
    names.reserve(app.tab_count());
    for (std::size_t i = 0; i < app.tab_count(); ++i) names.push_back(app.tab_display_name(i));
    return build_palette_items(text::to_lower_unicode(app.palette->query), command_table(), names);
}

}  // namespace

void App::update_command_palette(Frame& frame) {
    if (!palette) return;
    std::vector<PaletteItem> items = palette_items(*this);
    PaletteState& st = *palette;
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
        if (st.query != query_before) items = palette_items(*this);
        if (st.selected < items.size()) chosen = items[st.selected];
    }

    if (keys.escape) palette.reset();
    if (chosen) {
        palette.reset();
        run_action(frame, chosen->action, chosen->argument);
    }
}

}  // namespace orvane
