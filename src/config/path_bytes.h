// Folders whose names are not UTF-8, kept in a file that must be UTF-8: the
// bytes that are no part of a valid sequence are written as \xHH (and a
// backslash as \\), a form the reader turns back into the same bytes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The key beside a saved tab's `cwd` that holds the escaped form. It is
// written only for a folder that is not UTF-8, whose `cwd` then holds the
// readable form with U+FFFD for each bad sequence.
inline constexpr std::string_view kCwdBytesKey = "cwd_bytes";

// The escaped form of any byte string.
std::string escape_path_bytes(std::string_view bytes);

// The bytes back; absent when the text holds a backslash that starts neither
// \\ nor \xHH.
std::optional<std::string> unescape_path_bytes(std::string_view text);

}  // namespace orvane
