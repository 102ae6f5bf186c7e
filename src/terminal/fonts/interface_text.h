// Interface text in any script: the toolkit's atlas starts with Latin,
// Greek, Cyrillic and the program's own symbols, and every other character
// the installed fonts have gets its glyph the first time it is drawn,
// rasterised by the glyph cache through the same faces and the same
// fallback as the terminal grid. The toolkit's characters are 16 bits wide,
// so a character above U+FFFF (and one of the private-use area, whose code
// points serve as the stand-ins) reaches the toolkit as a private-use
// stand-in whose glyph is that character's.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <imgui.h>

namespace orvane::fonts {

// The text as the toolkit must be given it to draw it with `font` (nullptr:
// the current font), with the glyphs it needs in the font's atlas. Returns
// the text itself when nothing needs a stand-in, else a copy that stays
// valid until the end of the next frame. Only fonts that setup_fonts
// installed are fed; GUI thread only.
std::string_view toolkit_text(std::string_view utf8, ImFont* font = nullptr);
// The same for the toolkit calls that take a text without its end.
const char* toolkit_text(const char* utf8, ImFont* font = nullptr);
inline const char* toolkit_text(const std::string& utf8, ImFont* font = nullptr) {
    return toolkit_text(utf8.c_str(), font);
}

// Text fields edit the toolkit's 16-bit characters: a field is handed its
// text with the stand-ins (field_text, which also drops NULs and prepares
// the glyphs) and its edited text is read back through text_from_field, so
// every character survives an edit. A typed character goes to the toolkit
// as toolkit_char (nothing for NUL, or when every stand-in is in use).
std::string field_text(std::string_view utf8);
std::string text_from_field(std::string_view field);
std::optional<ImWchar> toolkit_char(char32_t cp);
// The toolkit turns away typed characters of the private-use area, so a
// typed character that needs a stand-in waits here for the focused field,
// which inserts take_typed_wide_chars() (the stand-ins' UTF-8) itself. The
// window host drops what no field took before handing over a new frame.
void type_wide_char(char32_t cp);
std::string take_typed_wide_chars();
void drop_typed_wide_chars();

// The part of the atlas texture that glyphs added on demand go to, in pixels.
struct AtlasArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// Starts over with a freshly built atlas: its area for added glyphs, the em
// size its fonts were built at. Glyphs added to the previous atlas are gone.
void reset_interface_glyphs(ImFontAtlas* atlas, AtlasArea area, float em);

}  // namespace orvane::fonts
