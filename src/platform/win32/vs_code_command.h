// The command line that starts VS Code's `code` command, found beforehand on
// the absolute PATH entries, by its full path on the current folder.
#pragma once
#include <optional>
#include <string>

namespace orvane::platform {

// `code` is usually code.cmd, which only cmd.exe runs. cmd is handed the
// full path in quotes, in the form whose outer quotes /s removes:
//   "<cmd.exe>" /d /s /c ""<code.cmd>" ."
// so cmd never searches for `code` itself (its search starts in the current
// folder, the tab's). Inside quotes cmd still acts on %, ! (delayed
// expansion), a double quote and line breaks: a path holding one is refused.
// A program that is not a batch file is started directly: "<code.exe>" .
std::optional<std::wstring> vs_code_command_line(const std::wstring& cmd_exe, const std::wstring& code_path);

}  // namespace orvane::platform
