// Paths written as words for a shell: the files dropped on a tab, typed into
// whatever runs there, and the program's own path at the head of the hook
// command that Claude Code runs through its shell. Each system quotes for
// its own shells, so that a file's name can never run a command.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace orvane::platform {

// Each path quoted, in drop order, separated by one blank, no line end.
std::string dropped_files_bytes(const std::vector<std::string>& paths);

// One dropped path as one word for the shells of this system.
std::string quoted_dropped_path(const std::string& path);

// The running executable's path as the first word of a hook command.
std::string hook_exe_path(const std::filesystem::path& exe);

}  // namespace orvane::platform
