#include "terminal/view/links.h"

#include "platform/open_default.h"
#include "terminal/view/utf8_out.h"
#include "text/unicode.h"

namespace orvane::view {
namespace {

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
    const std::size_t i = std::min(column, row.size() - 1);
    std::size_t s = i, e = i;
    while (s > 0 && !is_delimiter(row[s - 1])) --s;
    while (e < row.size() && !is_delimiter(row[e])) ++e;
    std::string token;
    for (std::size_t k = s; k < e; ++k) append_utf8(token, row[k]);
    while (!token.empty() && (token.back() == '.' || token.back() == ',' || token.back() == ':' || token.back() == ';'))
        token.pop_back();
    if (token.rfind("http://", 0) == 0 || token.rfind("https://", 0) == 0) return token;
    return std::nullopt;
}

void open_link(const std::string& url) {
    platform::open_with_default_handler(url);
}

}  // namespace orvane::view
