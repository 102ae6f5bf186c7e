// Links under the pointer: the token around a column of a row, and opening
// it with the system's default handler when it is a web address.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "terminal/engine/terminal.h"

namespace orvane::view {

// The web address (http:// or https://, exact lower case) whose token covers
// `column` of a row's characters, trailing . , : ; removed; absent otherwise.
// A column on the blank just after a token still finds it.
std::optional<std::string> link_at(const std::vector<char32_t>& row, std::size_t column);

// The web address under a cell of the terminal: the row is taken together
// with the rows it continues and the rows that continue it (soft-wrapped),
// so a long address opens whole from any of its rows.
std::optional<std::string> link_at_point(const term::Terminal& terminal, std::int32_t line, std::size_t column);

// Hands the address to the desktop's default handler; a failure is dropped.
void open_link(const std::string& url);

}  // namespace orvane::view
