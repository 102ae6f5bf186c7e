// One command line from an argument vector, quoted so that
// CommandLineToArgvW (and the C runtime's own split) gives the same vector
// back: an argument with a blank, a tab or a double quote, or an empty one,
// goes in double quotes; a quote inside is preceded by a backslash, and
// backslashes are doubled where they stand before a quote.
#pragma once
#include <string>
#include <vector>

namespace orvane::platform {

std::wstring quote_command_line(const std::vector<std::wstring>& argv);

// Batch files are run by cmd.exe, which reads its command line by rules of
// its own (`&`, `|`, `%`, ...): an argument holding one of them could run
// another command. True when every argument is free of them.
bool safe_for_batch_file(const std::vector<std::wstring>& args);

// Whether a program path names a batch file (.bat or .cmd).
bool is_batch_file(const std::wstring& path);

}  // namespace orvane::platform
