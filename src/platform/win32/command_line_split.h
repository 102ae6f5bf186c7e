// Splitting a Windows command line into arguments.
#pragma once
#include <string>
#include <vector>

namespace orvane::platform {

// CommandLineToArgvW's split, each argument as UTF-8 (a lone surrogate
// becomes U+FFFD), the program name first. Blanks and tabs separate
// arguments outside double quotes; a double quote starts or ends quoting,
// and inside quoting two in a row give one literal quote; 2n backslashes
// before a quote give n and the quote keeps its meaning, 2n+1 give n and a
// literal quote; other backslashes are literal. The program name ends at
// the next blank, or inside quotes at the closing quote, with backslashes
// kept. An empty line gives the running program's path.
std::vector<std::string> split_command_line(const std::wstring& line);

}  // namespace orvane::platform
