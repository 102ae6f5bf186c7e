#include "platform/shell_words.h"

#include <windows.h>

#include "platform/cmd_bash_word.h"
#include "platform/powershell_quote.h"
#include "platform/win32/short_path.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

// What PowerShell still reads inside double quotes: variables and
// subexpressions ($), escapes (`) and its typographic double quotes
// (U+201C to U+201E), which end the string. cmd reads nothing there that a
// file name can hold but %, which only ever brings in the user's own
// variables.
bool powershell_reads_inside_double_quotes(const std::string& p) {
    if (p.find_first_of("$`\"") != std::string::npos) return true;
    for (std::size_t at = p.find("\xE2\x80"); at != std::string::npos; at = p.find("\xE2\x80", at + 1))
        if (at + 2 < p.size() && static_cast<unsigned char>(p[at + 2]) >= 0x9C &&
            static_cast<unsigned char>(p[at + 2]) <= 0x9E)
            return true;
    return false;
}

}  // namespace

// Between double quotes, which both cmd and PowerShell take as one word;
// a name that PowerShell would expand there is single-quoted instead.
std::string quoted_dropped_path(const std::string& p) {
    if (powershell_reads_inside_double_quotes(p)) return powershell_single_quoted(p);
    return '"' + p + '"';
}

// The short form has no blanks in most installations, forward slashes
// suit both shells Claude Code runs hooks through, and a path that still
// holds a blank or a character either shell acts on is quoted for both.
std::string hook_exe_path(const std::filesystem::path& exe) {
    std::string text = utf8_from_wide(short_path_or_full(exe.native()));
    static constexpr std::string_view verbatim = "\\\\?\\";
    std::size_t at = 0;
    while (text.compare(at, verbatim.size(), verbatim) == 0) at += verbatim.size();
    text.erase(0, at);
    for (char& c : text)
        if (c == '\\') c = '/';
    return cmd_and_bash_word(text);
}

}  // namespace orvane::platform
