// Buttons with a drawn icon: the toolbar's, of one height (the toolkit's
// frame height) and one icon size, and buttons whose caption follows an
// icon as tall as the caption's capitals.
#pragma once
#include <string_view>

#include <imgui.h>

#include "config/theme.h"
#include "ui/icons.h"

namespace orvane::ui {

// A square button of the frame height holding the icon in `color`; with a
// caption (outside text, never part of the id), the caption follows the
// icon and the button widens to hold it. True when clicked.
bool tool_button(const char* id, Icon icon, Rgba color, std::string_view caption = {});
// The width that button takes.
float tool_button_width(std::string_view caption = {});

// A button of the toolkit's own size: the icon, then the caption (outside
// text), both in `color`; drawn faded while disabled. True when clicked.
bool icon_caption_button(const char* id, Icon icon, Rgba color, std::string_view caption);
float icon_caption_button_width(std::string_view caption);

}  // namespace orvane::ui
