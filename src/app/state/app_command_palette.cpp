// The frame's palette step while the palette is open: rows, keys, the box,
// then closing and running a choice.
#include <imgui.h>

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
    const std::vector<PaletteItem> drawn = palette_items(*this);
    PaletteState& st = *palette;
    st.selected = clamp_palette_selection(st.selected, drawn.size());
    // The arrows and Enter as the query field gets its keys, after the
    // characters typed before them (Ctrl up; Shift and Alt ignored).
    namespace k = platform::keys;
    const bool plain = !ImGui::GetIO().KeyCtrl;
    const PaletteKeyPresses presses{
        plain && ui::toolkit_key_pressed(k::Down, true), plain && ui::toolkit_key_pressed(k::Up, true),
        plain && (ui::toolkit_key_pressed(k::Enter) || ui::toolkit_key_pressed(k::KpEnter))};
    const bool escape = take_palette_escape(frame.input);
    // Enter and Escape must not also reach the query field (the arrows do
    // nothing there and keep the toolkit's repeat of a held key).
    for (int key : {k::Enter, k::KpEnter, k::Escape}) ui::hide_key_from_widgets(key);
    move_palette_selection(presses, st.selected, drawn.size());

    std::vector<ui::PaletteRowView> rows;
    rows.reserve(drawn.size());
    for (const auto& it : drawn) rows.push_back({it.label, it.hint});
    std::optional<std::size_t> clicked;
    const std::string query_before = st.query;
    ui::command_palette_box(st.query, st.selected, rows, clicked);

    // A click acts on the rows it hit, those drawn, and replaces a choice
    // made with Enter. The characters the field took in this frame were
    // typed before its keys: the arrows and Enter act on the list of the
    // query those characters left.
    std::optional<PaletteItem> chosen;
    if (clicked && *clicked < drawn.size()) {
        chosen = drawn[*clicked];
    } else {
        std::vector<PaletteItem> items;
        const std::vector<PaletteItem>* now = &drawn;
        if (st.query != query_before) {
            items = palette_items(*this);
            now = &items;
            move_palette_selection(presses, st.selected, items.size());
        }
        if (presses.enter && st.selected < now->size()) chosen = (*now)[st.selected];
    }

    if (escape) palette.reset();
    if (chosen) {
        palette.reset();
        run_action(frame, chosen->action, chosen->argument);
    }
}

}  // namespace orvane
