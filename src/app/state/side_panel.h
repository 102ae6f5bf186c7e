// The two side panels' frame: a full-height window pinned to the left or the
// right edge, resizable only in width within its range, filled with the
// palette's panel colour times the background opacity, with no border.
#pragma once
#include <functional>

#include "config/theme.h"

namespace orvane {

struct SidePanel {
    const char* id = "";
    bool right_edge = false;  // pinned to the right edge: its left border is dragged
    float start_width = 0;    // the width setting
    float min_width = 0, max_width = 0;
    float margin_x = 0;       // inner margin left and right
    bool scroll_with_mouse = true;
};

// Lays the panel out in a window of the given size and draws `content` inside
// it; returns the width the panel now has.
float side_panel(const SidePanel& panel, float window_width, float window_height, Rgba fill,
                 const std::function<void()>& content);

// A panel dragged more than 1 px away from its setting gives the setting its
// width; whether it did (the configuration is then dirty).
bool take_panel_width(float shown, float& setting);

// The side panels' fill: the panel colour times the opacity (clamped to
// 0..1), alpha included, so that the result is premultiplied.
Rgba panel_fill(Rgba panel, float opacity);

}  // namespace orvane
