// Replacing a file's contents so that readers see either the old file or the
// new one whole, never a torn mix.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

// Writes `contents` to a temporary file (created or truncated), flushes it
// to disk, then renames it over the file. When `target` is a symbolic link
// the file at the end of its chain is the one replaced, so the link stays
// (a settings file kept among the user's dotfiles); the temporary file has
// `temp`'s name in that file's folder. The replaced file keeps its
// permission bits. On failure returns the system error's text and removes
// the temporary file; the file is left as it was.
std::optional<std::string> replace_file_contents(const std::filesystem::path& target,
                                                 const std::filesystem::path& temp,
                                                 std::string_view contents);

// The same for a small file that other programs share a folder with: the
// temporary file is a fresh one of this process (created exclusively, never
// through a link, never a pipe), and the rename replaces whatever entry
// stands at `target` (a link itself, not its target; a pipe without opening
// it). Not flushed to disk: the content is only worth its latest value.
std::optional<std::string> replace_small_file(const std::filesystem::path& target, std::string_view contents);

}  // namespace orvane::platform
