// The diff window: one changed file's diff, fetched by a one-shot loader
// thread and shown with its lines coloured by kind.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "config/theme.h"
#include "watchers/git/diff_loader.h"

namespace orvane {

// The open diff window. Each click makes a new one with a new text record;
// a loader still running for a dropped one fills its own record unseen.
struct DiffView {
    std::string path;  // as the git watcher reported it
    DiffText text = make_shared_cell<std::optional<std::string>>();
};

namespace ui {

// The colour of one diff line: file headers muted, removals danger,
// additions success, hunk headers accent, everything else the foreground
// at 0.8.
Rgba diff_line_color(std::string_view line);

// The lines of a text split at line feeds, a carriage return before each
// removed; a final line feed starts no empty last line.
std::vector<std::string_view> split_diff_lines(std::string_view text);

// "Δ {path}", the caption of the window's title bar. The window's id is
// fixed, so the path is never part of it.
std::string diff_window_title(std::string_view path);

// The body: a spinner until the text is there, then one monospace label per
// line. `mono` may be null (the current font serves).
void diff_window_content(const std::optional<std::string>& text, ImFont* mono, float t);

// Draws the window for the view; false once the user has closed it.
// `focused`, when given, tells whether the window has the keyboard.
bool show_diff_window(const DiffView& view, ImFont* mono, float t, bool* focused = nullptr);

// A small turning arc, a pure function of the time.
void spinner(float t);

}  // namespace ui
}  // namespace orvane
