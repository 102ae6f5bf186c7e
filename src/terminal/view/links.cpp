#include "terminal/view/links.h"

#include "platform/open_default.h"
#include "terminal/view/utf8_out.h"
#include "text/unicode.h"

namespace orvane::view {
namespace {

// Quotes, brackets, braces, backtick and Unicode spaces end a token, so an address inside
// parentheses or quotes is taken without them.
bool is_delimiter(char32_t c) {
    switch (c) {
        case U'"': case U'\'': case U'<': case U'>': case U'(': case U')':
        case U'[': case U']': case U'{': case U'}': case U'`':
            return true;
        default:
            return text::is_unicode_space(c);
    }
}

}  // namespace

std::optional<std::string> link_at(const std::vector<char32_t>& row, std::size_t column) {
    if (row.empty()) return std::nullopt;
    // When i lands on a delimiter, the forward scan stops at once and the backward scan reaches
    // the token before it. This is why the blank just after an address still finds it.
    const std::size_t i = std::min(column, row.size() - 1);
    std::size_t s = i, e = i;
    while (s > 0 && !is_delimiter(row[s - 1])) --s;
    while (e < row.size() && !is_delimiter(row[e])) ++e;
    std::string token;
    for (std::size_t k = s; k < e; ++k) append_utf8(token, row[k]);
    while (!token.empty() && (token.back() == '.' || token.back() == ',' || token.back() == ':' || token.back() == ';'))
        token.pop_back();
    // rfind at position 0 is a prefix test.
    if (token.rfind("http://", 0) == 0 || token.rfind("https://", 0) == 0) return token;
    return std::nullopt;
}

std::optional<std::string> link_at_point(const term::Terminal& terminal, std::int32_t line, std::size_t column) {
    // An address longer than this many rows is not followed further.
    constexpr std::int32_t kMaxRows = 64;
    // History lines are negative, so top_limit is the oldest line kept.
    const std::int32_t top_limit = -static_cast<std::int32_t>(terminal.history_size());
    const std::int32_t bottom_limit = static_cast<std::int32_t>(terminal.screen_lines()) - 1;
    std::int32_t first = line, last = line;
    while (first > top_limit && line - first < kMaxRows && terminal.row(first - 1).wrapped()) --first;
    while (last < bottom_limit && last - line < kMaxRows && terminal.row(last).wrapped()) ++last;
    std::vector<char32_t> chars;
    std::size_t at = 0;
    for (std::int32_t l = first; l <= last; ++l) {
        const term::RowView row = terminal.row(l);
        if (l == line) at = chars.size();
        for (std::size_t c = 0; c < row.size(); ++c) {
            const term::Cell& cell = row[c];
            // The right half of a wide character, and the blank a wide
            // character left at a row's end when it moved on, are no text.
            if (cell.has(term::flags::WideCharSpacer | term::flags::LeadingWideCharSpacer)) continue;
            // Only kept cells before the column are counted, so skipped spacers do not shift the
            // index.
            if (l == line && c < column) ++at;
            chars.push_back(cell.ch);
        }
    }
    return link_at(chars, at);
}

void open_link(const std::string& url) {
    platform::open_with_default_handler(url);
}

}  // namespace orvane::view
