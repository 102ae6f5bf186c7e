// One number that changes whenever anything in a folder tree changes: an
// entry added, removed, renamed, written or given other metadata. Cheaper
// than asking a program that reads the whole tree whether anything moved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::platform {

struct TreeSkip {
    std::vector<std::string> names;  // left out wherever they stand
    std::set<std::string> paths;     // left out: paths below the root, "/"-separated
};

// A hash of the name, kind, size, identity and change times of every entry
// below `root` (links not followed), leaving out what `skip` names. Absent
// when the tree has more than `max_entries` entries or cannot be read; a
// missing root has a stamp of its own.
std::optional<std::uint64_t> tree_stamp(const std::filesystem::path& root, const TreeSkip& skip,
                                        std::size_t max_entries);

}  // namespace orvane::platform
