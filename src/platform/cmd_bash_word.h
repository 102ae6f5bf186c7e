// One word that both shells Claude Code runs hook commands with on Windows
// read as the same text: Git Bash's bash when it is installed, else cmd.exe.
#pragma once
#include <string>
#include <string_view>

namespace orvane::platform {

// Letters, digits and / . _ - : ~ + @ stand as they are. Any other text goes
// in double quotes, inside which neither shell acts on a blank, ' ( ) & ; ,
// = ^ or | and only bash on $ and `: those are written \$ and \` for bash
// (which cmd would keep as they stand; no spelling holds them for both, and
// bash is the shell Claude Code prefers). cmd's % expands inside quotes only
// between two of them around a defined name; bash keeps it.
std::string cmd_and_bash_word(std::string_view text);

}  // namespace orvane::platform
