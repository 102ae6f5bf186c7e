// The bytes that pasted text and dropped files send to the shell.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orvane::view {

// Line ends become CR (CR LF → CR, LF → CR); with bracketed paste on, the
// text goes between ESC [200~ and ESC [201~ with every ESC [201~ inside it
// removed, so pasted text can never end the paste early.
std::string paste_bytes(std::string_view text, bool bracketed);

// Each path between double quotes, in drop order, separated by one blank,
// no line end. A path holding a character that a POSIX shell still
// interprets inside double quotes (" $ ` \ !) or a control character is
// single-quoted instead (' written as '\'', a control character as
// '$'\xHH''), so a file's name can never run a command or edit the line.
std::string dropped_files_bytes(const std::vector<std::string>& paths);

}  // namespace orvane::view
