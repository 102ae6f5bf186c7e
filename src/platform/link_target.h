// The file a path names once its chain of symbolic links is followed: where
// a replaced file's new contents belong when the path itself is a link.
#pragma once
#include <filesystem>
#include <optional>
#include <system_error>

namespace orvane::platform {

// The path at the end of the chain (the path itself when it is no link, or
// names nothing yet); absent with `error` set when a link cannot be read or
// the chain runs past 40 links.
std::optional<std::filesystem::path> link_chain_end(const std::filesystem::path& path, std::error_code& error);

}  // namespace orvane::platform
