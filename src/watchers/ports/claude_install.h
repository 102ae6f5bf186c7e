// Whether a process is Claude Code by what it runs, never by its name alone:
// the native executable of an @anthropic-ai/claude-code install (the
// package's bin/claude.exe, or its platform package's claude), the native
// installer's versioned executable under .local/share/claude/versions, or
// node running the package's CLI script.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/process_table.h"

namespace orvane {

// Where a script path leads once every link is followed; absent when it
// cannot be told. npm starts the CLI through a link (node_modules/.bin/claude),
// which is what node's arguments then name.
using ScriptResolver = std::function<std::optional<std::string>(const std::string& path)>;

// The file system's answer, for absolute paths only.
std::optional<std::string> resolve_script_path(const std::string& path);

// The test above; without a resolver a script is judged by the path as given.
bool is_claude_code_install(const platform::ProcessEntry& p, const ScriptResolver& resolve = {});

// The file name of a path with either separator, lower-cased: what a
// program or a script is called ("claude", "claude.exe", "node").
std::string file_name_lower(const std::string& path);

}  // namespace orvane
