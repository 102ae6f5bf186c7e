// Reading the command line.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Removes every leading "\\?\" (the verbatim path prefix).
std::string strip_verbatim_prefix(std::string path);

// The start folder handed to the application: the canonical form of the
// argument, or the argument unchanged when it cannot be canonicalised.
std::string start_folder_from_argument(const std::string& arg);

enum class Mode { Version, Hook, Window };
// Chosen by the first argument after the program name (exact comparison).
Mode mode_of(const std::vector<std::string>& args);

// "orvane 1.0.0"
std::string version_line();

// The `hook` command: records the state word of the tab named by
// ORVANE_TAB_ID, or deletes its file for "end". The word is the one the
// event on standard input calls for, else `argument`. Never fails.
void run_hook_subcommand(const std::string& argument);

}  // namespace orvane
