// The diff window: one changed file's diff, fetched by a one-shot loader
// thread and shown with its lines coloured by kind.
#pragma once
#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "config/theme.h"
#include "watchers/git/diff_loader.h"

namespace orvane {

namespace ui {

// What the diff window keeps of a diff: at most kDiffMaxLines lines, each
// cut to kDiffMaxLineBytes (and marked "…"), in one buffer. `capped` when
// the diff had more lines; the window then ends with the notice line.
inline constexpr std::size_t kDiffMaxLines = 20000;
inline constexpr std::size_t kDiffMaxLineBytes = 1024;
// A line's numbers in the old and the new file; 0 where it has none (a
// header, a hunk line, a removed line's new number).
struct DiffLineNumbers {
    std::uint32_t old_line = 0, new_line = 0;
    bool operator==(const DiffLineNumbers&) const = default;
};

struct DiffLines {
    std::string buffer;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // each line's start and length in `buffer`
    std::vector<DiffLineNumbers> numbers;                     // one per line
    bool capped = false;
    std::size_t size() const { return spans.size(); }
    std::string_view line(std::size_t i) const {
        return std::string_view(buffer).substr(spans[i].first, spans[i].second);
    }
};

// The lines of a diff text as the window keeps them (split as
// split_diff_lines does).
DiffLines diff_lines(std::string_view text);
// The numbers of each line, counted from the hunk headers ("@@ -a,b +c,d @@"):
// context lines have both, removed lines the old, added lines the new.
std::vector<DiffLineNumbers> diff_line_numbers(const std::vector<std::string_view>& lines);
// The gutter before a line: its old and new numbers, six columns each.
std::string diff_gutter(DiffLineNumbers numbers);
// "diff too large, first {n} lines shown"
std::string diff_cap_notice(std::size_t shown);

}  // namespace ui

// The open diff window. Each click makes a new one with a new text record;
// a loader still running for a dropped one fills its own record unseen.
struct DiffView {
    std::string path;  // as the git watcher reported it
    DiffText text = make_shared_cell<std::optional<std::string>>();
    // The text split into lines, once, by the first frame that finds it
    // stored; absent while the loader runs.
    std::shared_ptr<const ui::DiffLines> lines;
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

// The body: a spinner until the lines are there, then one monospace label
// per line, of which only the visible ones are laid out. `mono` may be null
// (the current font serves).
void diff_window_content(const DiffLines* lines, ImFont* mono, float t);

// Draws the window for the view, taking the loader's text into its lines
// the first time it is there; false once the user has closed it.
// `focused`, when given, tells whether the window has the keyboard.
bool show_diff_window(DiffView& view, ImFont* mono, float t, bool* focused = nullptr);

// A small turning arc, a pure function of the time.
void spinner(float t);

}  // namespace ui
}  // namespace orvane
