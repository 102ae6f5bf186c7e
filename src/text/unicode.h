// Text helpers over UTF-8: lossy decoding, Unicode white space and Unicode
// lower-casing.
#pragma once
#include <string>
#include <string_view>

namespace orvane::text {

// The bytes as valid UTF-8: each maximal invalid sequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The text as it may stand in a window title or another single line the
// system draws: valid UTF-8 (as utf8_lossy) in which every C0 and C1
// control, DEL, the line and paragraph separators and every character that
// changes the direction of the text around it (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069) becomes U+FFFD.
std::string without_controls(std::string_view text);

// Whether a code point has the Unicode White_Space property.
bool is_unicode_space(char32_t c);

// Removes Unicode white space from both ends of valid UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);

// The Unicode default lower-casing of valid UTF-8 text (full mappings: one
// character may become several, a word-final capital sigma becomes the final
// small sigma).
std::string to_lower_unicode(std::string_view text);

}  // namespace orvane::text
