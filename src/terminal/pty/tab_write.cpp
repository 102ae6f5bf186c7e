/*
 * Keeps each tab's count of characters typed but not yet submitted and stamps input times, then
 * queues the bytes for the writer thread. write_to_tab applies both under the shared lock before
 * sending.
 */
#include "terminal/pty/tab_session.h"

namespace orvane {

namespace {
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
}  // namespace

std::uint64_t next_unsent_count(std::uint64_t count, std::string_view b) {
    if (b.empty()) return count;
    // Example: a paste of "hi" between both markers adds one; an empty paste, markers only, adds
    // nothing; a paste missing its end marker still counts.
    if (b.size() >= kPasteStart.size() && b.starts_with(kPasteStart)) {
        // A bracketed paste counts as one character, whatever its length.
        const bool closed = b.size() >= kPasteStart.size() + kPasteEnd.size() && b.ends_with(kPasteEnd);
        const std::size_t content = b.size() - kPasteStart.size() - (closed ? kPasteEnd.size() : 0);
        return content > 0 ? count + 1 : count;
    }
    if (b.front() == '\x1b') return count;  // cursor and function keys, Escape
    for (unsigned char c : b) {
        // Ctrl-C, LF, CR and Ctrl-U clear the count; backspace and DEL remove one, never going
        // below zero. Example: "ab" then DEL leaves 1.
        if (c == 0x03 || c == 0x0A || c == 0x0D || c == 0x15) count = 0;
        else if (c == 0x08 || c == 0x7F) count = count > 0 ? count - 1 : 0;
        else if ((c >= 0x20 && c <= 0x7E) || c >= 0xC0) ++count;  // one per character
    }
    return count;
}

bool is_answer_key(std::string_view b) {
    if (b.size() != 1) return false;
    const char c = b.front();
    return c == '\r' || c == '\x1b' || (c >= '0' && c <= '9') || c == 'y' || c == 'Y' || c == 'n' || c == 'N';
}

void write_to_tab(TabSession& tab, std::string bytes, Unsent unsent) {
    {
        std::lock_guard g(tab.shared->lock);
        const auto now = SessionClock::now();
        tab.shared->value.last_input = now;
        if (is_answer_key(bytes)) tab.shared->value.last_answer_key = now;
        if (unsent == Unsent::Counted)
            tab.shared->value.unsent_chars = next_unsent_count(tab.shared->value.unsent_chars, bytes);
    }
    tab.input_tx.send(std::move(bytes));
}

}  // namespace orvane
