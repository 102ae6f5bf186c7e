// Reading the command line.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Splits a whole Windows command line by the Microsoft C runtime's rules:
// blanks and tabs separate arguments outside double quotes; a double quote
// starts or ends quoting, and inside quoting two in a row give one literal
// quote; 2n backslashes before a quote give n backslashes and the quote
// keeps its meaning, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal. The result includes the program name.
std::vector<std::string> split_windows_command_line(std::string_view line);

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
