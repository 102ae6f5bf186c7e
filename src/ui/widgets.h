// Small pieces the workspace views share: the animated Claude figure, the
// left-side shortening of folder texts, section headings and a few drawing
// helpers that keep outside text away from format strings.
#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <imgui.h>

#include "config/theme.h"
#include "platform/input_events.h"

namespace orvane::ui {

// A premultiplied colour as the toolkit's packed colour.
ImU32 im(Rgba c);

// The figure's shapes for centre (x, y), size s and time t: five legs of six
// points each, the body and the two eyes. A pure function of its arguments.
struct ClaudeIconGeometry {
    std::array<std::array<ImVec2, 6>, 5> legs;
    float leg_width = 0;
    ImVec2 body;
    float body_radius = 0;
    std::array<ImVec2, 2> eyes;
    float eye_radius = 0;
};
ClaudeIconGeometry claude_icon_geometry(float x, float y, float s, float t);

// Adds the figure to the painter: legs, body and body-coloured Claude orange,
// eyes in the palette's background colour.
void paint_claude_icon(ImDrawList* painter, float x, float y, float s, float t);

// The text when it has at most n characters, else "…" and its last n - 1
// characters (just "…" for n of 0 or 1). Never cuts a character apart.
std::string elide_left(std::string_view text, std::size_t n);

// A section heading in the palette's muted colour with 2 px below it.
void muted_label(std::string_view text);

// Labels of outside text (never a format string), in any script the
// installed fonts have: in the current text colour, in an explicit colour,
// and with strong emphasis (the bold face) in an explicit colour.
void label(std::string_view text);
void colored_label(std::string_view text, Rgba color);
void strong_label(std::string_view text, Rgba color);
// The same, wrapped at the right edge of the area.
void wrapped_label(std::string_view text, Rgba color);
// A single-line text field over `text` that keeps every character: the
// toolkit edits 16-bit characters, so the field holds characters above
// U+FFFF (emoji) as stand-ins and `text` gets them back; a NUL never
// enters `text`. True when the text was edited.
bool text_field(const char* id, const char* hint, std::string& text);

// A tooltip of outside text lines, wrapped so that it stays inside the
// program's window however long they are.
void tooltip_lines(std::initializer_list<std::string_view> lines);

// A label of outside text in small type (0.85 of the current size).
void small_label(std::string_view text, Rgba color);

// An invisible button of `size` with the toolkit's fill for its state (idle,
// hovered, held) behind it; the caller draws its face in the item's rectangle.
bool button_frame(const char* id, ImVec2 size);

// A button whose caption is outside text (a release's version, say): the
// caption is drawn as given, never searched for "##" or hashed into the id;
// `id` alone names the widget. A small one has no vertical frame padding,
// like the toolkit's small buttons. True when clicked.
bool text_button(const char* id, std::string_view caption, bool small = false);
// The width such a button takes.
float text_button_width(std::string_view caption);
// The width of a label of this text in the current font.
float label_width(std::string_view text);
// The same in `font` at the current size (the current font when null).
float label_width_in(ImFont* font, std::string_view text);
// The width of a strong label (the bold face).
float strong_label_width(std::string_view text);

// Whether a window opened in the frame just drawn (a menu, a dialog, the
// settings) is still hidden: the toolkit measures a new window for one frame
// and shows it in the next, which the host must then draw even without input.
bool window_waits_for_its_size();

// Keeps the next window inside the program's window: at most as wide as
// it less `margin` on each side, and as high as what lies below `top` less
// `margin`; taller content scrolls inside it.
void keep_next_window_inside(float top, float margin);

// Whether `key` went down this frame with any modifiers (taken or not).
bool key_pressed(const platform::InputEvents& input, int key);
// Whether the toolkit's widgets saw `key` go down in this frame (keys reach
// them in order, one change of a key per frame); with `repeat`, also the
// toolkit's own repeats of a held key.
bool toolkit_key_pressed(int key, bool repeat = false);

// Keeps a key from the toolkit's widgets for the rest of the frame, so that
// a key a view acts on itself (Escape, Enter) does not also reach a text field.
void hide_key_from_widgets(int key);

// Text drawn by the painter at an anchor point: the anchor's fraction of the
// text's box (0,0 top-left, 1,0.5 right-centre, 0.5,0.5 centre). `em` is the
// size in points per em, as the views give their sizes and as the terminal's
// font size is meant. `strong` draws it in the bold face.
void paint_text(ImDrawList* painter, float em, ImVec2 anchor_pos, ImVec2 anchor, Rgba color,
                std::string_view text, bool strong = false);
// The same at a size in the toolkit's own measure (a line height).
void paint_text_at_toolkit_size(ImDrawList* painter, float size, ImVec2 anchor_pos, ImVec2 anchor, Rgba color,
                                std::string_view text, bool strong = false);
// The width of a text laid out on one line at `em` points per em.
float text_width(float em, std::string_view text, bool strong = false);
// The toolkit's size (a line height) of the proportional font at `em`.
float toolkit_text_size(float em);

}  // namespace orvane::ui
