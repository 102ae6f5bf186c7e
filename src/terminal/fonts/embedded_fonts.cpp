#include "terminal/fonts/embedded_fonts.h"

// The build passes the installed font files' paths; the assembler copies
// their bytes into read-only data, so no font file is needed at run time.
// COFF has no section stack: GCC has switched to .text before a top-level
// asm statement and takes it to be current afterwards, so .text ends it.
#ifdef _WIN32
#define ORVANE_READ_ONLY_SECTION ".section .rdata,\"dr\"\n"
#define ORVANE_PREVIOUS_SECTION ".text\n"
#else
#define ORVANE_READ_ONLY_SECTION ".section .rodata\n"
#define ORVANE_PREVIOUS_SECTION ".previous\n"
#endif
asm(ORVANE_READ_ONLY_SECTION
    ".balign 16\n"
    "orvane_font_regular_begin:\n"
    ".incbin \"" ORVANE_FONT_REGULAR "\"\n"
    "orvane_font_regular_end:\n"
    ".balign 16\n"
    "orvane_font_bold_begin:\n"
    ".incbin \"" ORVANE_FONT_BOLD "\"\n"
    "orvane_font_bold_end:\n"
    ORVANE_PREVIOUS_SECTION);

extern "C" {
extern const unsigned char orvane_font_regular_begin[];
extern const unsigned char orvane_font_regular_end[];
extern const unsigned char orvane_font_bold_begin[];
extern const unsigned char orvane_font_bold_end[];
}

namespace orvane::fonts {

std::span<const unsigned char> embedded_regular() {
    return {orvane_font_regular_begin, static_cast<std::size_t>(orvane_font_regular_end - orvane_font_regular_begin)};
}

std::span<const unsigned char> embedded_bold() {
    return {orvane_font_bold_begin, static_cast<std::size_t>(orvane_font_bold_end - orvane_font_bold_begin)};
}

}  // namespace orvane::fonts
