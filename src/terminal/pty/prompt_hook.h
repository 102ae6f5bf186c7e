// How a tab's shell is made to report its folder before each prompt.
// PowerShell and cmd write OSC 9;9; bash and zsh get a hook that writes OSC 7
// after the user's own start-up files have run; other shells get none.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pty.h"

namespace orvane {

enum class ShellKind { PowerShell, Cmd, Bash, Zsh, Other };

// PowerShell when the lower-cased text contains "pwsh" or "powershell"; bash
// or zsh by the program's file name; cmd when the text contains "cmd".
ShellKind shell_kind(std::string_view shell);

// The script PowerShell runs at start: keeps the user's prompt function and
// puts one in front of it that writes ESC ]9;9;"<folder>" BEL.
std::string_view powershell_prompt_script();

// cmd's PROMPT: ESC ]9;9; folder ESC \ then the usual folder and ">".
std::string_view cmd_prompt_value();

// The start-up files of our bash and zsh hooks.
std::string bash_hook_rcfile();
std::string zsh_hook_zshenv();
std::string zsh_hook_zshrc();

// Adds the hook to the command. `hook_dir` is a folder of this program's own
// (never the user's start-up files) where the bash and zsh files are written;
// when it is absent or cannot be written, bash and zsh start without a hook.
void add_prompt_hook(platform::PtyCommand& cmd, std::string_view shell,
                     const std::optional<std::filesystem::path>& hook_dir);

}  // namespace orvane
