// The 8.3 short form of a path.
#pragma once
#include <string>

namespace orvane::platform {

// GetShortPathNameW's answer when it fits in 1,023 UTF-16 units; the path
// unchanged when the call fails (the path does not exist, short names are
// off) or the answer would be longer.
std::wstring short_path_or_full(const std::wstring& path);

}  // namespace orvane::platform
