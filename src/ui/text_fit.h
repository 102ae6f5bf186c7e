// One-line texts fitted into the room a layout leaves them: a text wider
// than its room is cut at its end and marked with "…", and a row's items
// give up their width in a fixed order so that the controls at its right
// end keep their place.
#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::ui {

// The width a text takes when drawn on one line.
using TextWidth = std::function<float(std::string_view)>;

// The text when it fits `room`; else its longest start that fits together
// with a trailing "…" (the cut falls between characters, blanks before the
// mark dropped); empty when not even "…" fits.
std::string fit_text(std::string_view text, float room, const TextWidth& width);

// The text broken into lines of at most `room`: at line feeds, at blanks
// where it can, between characters where a word alone is wider. At most
// `max_lines` lines; when more would follow, the last one ends with "…".
std::vector<std::string> wrap_text(std::string_view text, float room, std::size_t max_lines, const TextWidth& width);
// The same lines made even: as many as wrap_text gives, in the narrowest
// room that still holds the whole text in them, so the last line is no
// lone word under a long one.
std::vector<std::string> wrap_text_evenly(std::string_view text, float room, std::size_t max_lines,
                                          const TextWidth& width);

// The widths after taking away what does not fit `budget`: the items named
// in `order` give way one after the other, each down to nothing, until the
// sum fits. Items not named keep their width.
std::vector<float> shrink_to_fit(std::vector<float> widths, std::span<const std::size_t> order, float budget);

}  // namespace orvane::ui
