/*
 * Filters pasted text byte by byte into what the shell may receive: line-end normalising, blanking
 * controls, and removing end markers inside a bracketed paste. The result is handed out through
 * the callback in pieces capped at kPastePieceBytes. paste_bytes joins those pieces into one
 * string.
 */
#include "terminal/view/paste.h"

#include <algorithm>

namespace orvane::view {
namespace {
constexpr std::string_view kStart = "\x1b[200~";
constexpr std::string_view kEnd = "\x1b[201~";
}  // namespace

void paste_pieces(std::string_view text, bool bracketed, const std::function<void(std::string)>& piece) {
    std::string out;
    // The reserve is capped so a huge paste does not allocate its whole size up front.
    out.reserve(std::min(text.size() + kStart.size() + kEnd.size(), kPastePieceBytes));
    if (bracketed) out += kStart;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A CR LF pair uses both bytes and gives one CR.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\r';
            ++i;
        } else if (c == '\n' || c == '\r') {
            out += '\r';
        } else if (c == '\t') {
            out += '\t';
        } else if (c == 0x1b && bracketed && text.substr(i).starts_with(kEnd)) {
            i += kEnd.size() - 1;  // no ESC survives, so no marker can form again
        } else if (c < 0x20 || c == 0x7f) {
            out += ' ';
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0 &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            out += ' ';  // U+0080..U+009F: 8-bit CSI, OSC, ST and the rest
            ++i;
        } else {
            out += static_cast<char>(c);
        }
        // Each pass adds at most one byte, so a piece reaches the cap exactly and never goes past
        // it.
        if (out.size() >= kPastePieceBytes) {
            piece(std::move(out));
            out.clear();
            out.reserve(kPastePieceBytes);
        }
    }
    if (bracketed) {
        // The end marker never splits: a piece that would overflow goes first.
        if (out.size() + kEnd.size() > kPastePieceBytes) {
            piece(std::move(out));
            out.clear();
        }
        out += kEnd;
    }
    // An empty paste that is not bracketed gives no piece.
    if (!out.empty()) piece(std::move(out));
}

std::string paste_bytes(std::string_view text, bool bracketed) {
    std::string all;
    paste_pieces(text, bracketed, [&](std::string p) { all += p; });
    return all;
}

}  // namespace orvane::view
