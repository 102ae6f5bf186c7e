// The bytes that pasted text sends to the shell.
#pragma once
#include <string>
#include <string_view>

namespace orvane::view {

// Line ends become CR (CR LF → CR, LF → CR); with bracketed paste on, the
// text goes between ESC [200~ and ESC [201~ with every ESC [201~ inside it
// removed, so pasted text can never end the paste early.
std::string paste_bytes(std::string_view text, bool bracketed);

}  // namespace orvane::view
