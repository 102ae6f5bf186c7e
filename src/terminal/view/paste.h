// The bytes that pasted text sends to the shell.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvane::view {

// The most bytes one piece of a paste holds: a large paste goes to the
// shell piece by piece, never built whole a second time.
inline constexpr std::size_t kPastePieceBytes = 64 * 1024;

// Line ends become CR (CR LF → CR, LF → CR). Of the control characters
// only TAB and CR are kept: every other C0 control, DEL and (as UTF-8)
// every C1 control becomes a blank, as xterm does, so pasted text can
// neither signal the shell (^C, ^Z, ^\) nor drive its key bindings (ESC).
// With bracketed paste on, the text goes between ESC [200~ and ESC [201~
// with every ESC [201~ inside it removed, so it can never end the paste
// early. Hands the result to piece in order, in pieces of at most
// kPastePieceBytes (the markers included); a bracketed paste's first piece
// starts with ESC [200~ and only its last ends with ESC [201~.
void paste_pieces(std::string_view text, bool bracketed, const std::function<void(std::string)>& piece);

// The whole result of paste_pieces in one buffer.
std::string paste_bytes(std::string_view text, bool bracketed);

}  // namespace orvane::view
