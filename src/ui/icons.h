// The interface's icons, drawn as shapes: one design and any size for every
// one of them, where glyphs would come from whichever fallback font has
// them (the toolbar's, the branch mark, the ports bolt, the bell).
#pragma once
#include <imgui.h>

namespace orvane::ui {

enum class Icon { Plus, Gear, Release, Refresh, ImportExport, Branch, Bolt, Bell };

// Paints the icon centred at `centre`, `size` points across and high.
void paint_icon(ImDrawList* painter, Icon icon, ImVec2 centre, float size, ImU32 color);

// The size of an icon beside text of the toolkit size `text_size` (a line
// height): as tall as the text's capitals.
float icon_size_beside_text(float text_size);
// Where the middle of those capitals lies below the top of the line: an
// icon centred there stands level with the text.
float capitals_middle(float text_size);

}  // namespace orvane::ui
