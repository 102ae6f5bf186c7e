// The command palette's box: a query field and the first rows that match.
// The model (which rows, the arrow keys, Enter and Escape, running a choice)
// belongs to the application; this draws, edits the query and reports a
// clicked row.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/theme.h"

namespace orvane::ui {

// One drawn row: its label and the shortcut hint at its right end.
struct PaletteRowView {
    std::string_view label;
    std::string_view hint;
};

inline constexpr std::size_t kPaletteVisibleRows = 14;

// In-order subsequence match of the query's non-white-space characters in
// the lower-cased label. The caller lower-cases the query once.
bool matches_query(std::string_view lowered_query, std::string_view label);

// The box's content: edits `query` (resetting `selected` to 0 when the text
// changes) and puts a clicked row's index into `clicked`.
void command_palette_view(std::string& query, std::size_t& selected, std::span<const PaletteRowView> rows,
                          std::optional<std::size_t>& clicked);
// One row; returns whether its button was clicked.
bool command_palette_row(std::string_view label, bool selected, std::string_view hint);
// The line under the rows: that nothing matches, or how many matches the
// box leaves out; none when every match shows.
std::optional<std::string> palette_footer(std::size_t matches);
// Small text in the palette's muted colour.
void dim_label(std::string_view text);

// The floating box 60 px below the top centre, framed as a popup with the
// surface colour, and the view inside it.
void command_palette_box(std::string& query, std::size_t& selected, std::span<const PaletteRowView> rows,
                         std::optional<std::size_t>& clicked);

}  // namespace orvane::ui
