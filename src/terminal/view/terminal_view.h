// The terminal view: once per frame, on the GUI thread, it measures the
// font, keeps the tab's engine and console at the grid's size, marks the
// tab seen, turns the frame's input into bytes, scrolling and selection, and
// paints the grid.
#pragma once
#include <imgui.h>

#include "config/theme.h"
#include "platform/input_events.h"
#include "terminal/pty/tab_session.h"
#include "terminal/view/clipboard.h"
#include "terminal/view/grid_paint.h"
#include "terminal/view/layout.h"

namespace orvane::view {

// What the view needs of the application, for one frame.
struct TerminalViewContext {
    TabSession& tab;
    ImVec2 region_min, region_max;  // the central area
    const Palette& palette;
    float font_size = 14;
    float background_opacity = 1;
    bool window_focused = true;
    // No confirmation, rename, command palette or settings window is open
    // and the diff window does not have the keyboard (whether a widget has
    // it the view asks the toolkit itself).
    bool keyboard_allowed = true;
    bool claude_running = false;  // the tab's activity is not NotRunning
    float& scroll_carry;
    Clipboard* clipboard = nullptr;  // nullptr: no clipboard
    platform::InputEvents& input;
    SessionClock::time_point now{};
};

// Runs inside a toolkit window that covers the region.
void terminal_view(TerminalViewContext& ctx);

// Keeps the tab at the grid's size: when it differs from the tab's stored
// size, the engine (if its size differs) and the console (always) follow.
void view_resize_step(TabSession& tab, GridSize grid);

// The keyboard part of the input step: key, text and clipboard events and
// dropped files become writes; any write first returns the display to the
// live screen and clears the selection.
void view_keyboard_step(TerminalViewContext& ctx, const term::Modes& modes);
// The wheel: mouse reports while the program tracks the mouse, else cursor
// keys on the alternate screen, else history scrolling. geo and grid place
// the pointer's cell for the reports.
void view_wheel_step(TerminalViewContext& ctx, const GridGeometry& geo, GridSize grid, const term::Modes& modes);

// Copies the tab's selection to the clipboard and clears the selection;
// true when text went to the clipboard.
bool copy_selection(TabSession& tab, Clipboard* clipboard);

// The cell size of the terminal font at font_size: the advance of M and the
// row height of the regular face, each at least 1.
struct CellSize {
    float cw = 1, ch = 1;
};
CellSize cell_size(float font_size);

}  // namespace orvane::view
