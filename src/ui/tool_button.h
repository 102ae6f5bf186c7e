// The toolbar's buttons: one height (the toolkit's frame height) and one
// icon size for every button, the icons drawn as shapes so that none comes
// from a fallback font of another design.
#pragma once
#include <string_view>

#include <imgui.h>

#include "config/theme.h"

namespace orvane::ui {

enum class ToolIcon { Plus, Gear, Release, Refresh, ImportExport };

// Paints the icon centred at `centre`, `size` points across.
void paint_tool_icon(ImDrawList* painter, ToolIcon icon, ImVec2 centre, float size, ImU32 color);

// A square button of the frame height holding the icon in `color`; with a
// caption (outside text, never part of the id), the caption follows the
// icon and the button widens to hold it. True when clicked.
bool tool_button(const char* id, ToolIcon icon, Rgba color, std::string_view caption = {});
// The width that button takes.
float tool_button_width(std::string_view caption = {});

}  // namespace orvane::ui
