// The git state of one folder and the decoding of git's status and numstat
// output into it. Pure functions: no process is started here.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// One changed path: git's two porcelain status letters exactly as printed
// (" M", "??", "R ") and the path relative to the repository's top folder,
// byte for byte as git printed it.
struct GitFileChange {
    std::string status;
    std::string path;
    bool operator==(const GitFileChange&) const = default;
};

// A folder outside any repository, or one where git could not run, has
// is_repo false, no branch, no files and all counts 0.
struct GitStatus {
    std::string branch;
    std::vector<GitFileChange> files;  // in git's output order
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    std::uint32_t added = 0;
    std::uint32_t removed = 0;
    bool is_repo = false;
    bool operator==(const GitStatus&) const = default;
};

// Folder text, exactly as it stood in the watch list, to its state.
using GitStatusMap = std::map<std::string, GitStatus>;

// An unsigned 32-bit decimal number with an optional leading "+"; anything
// else, overflow included, reads as 0.
std::uint32_t parse_git_count(std::string_view text);

// Applies one "## ..." header (the text after "## ") to branch, ahead and
// behind.
void apply_branch_header(std::string_view rest, GitStatus& into);

// Decodes `git status --porcelain=v1 -b -uall -z`: NUL-terminated records,
// the header first; a rename or copy record is followed by its source path.
// The result has is_repo true and no line totals.
GitStatus parse_status_output(std::string_view out);

// Sums the first two columns of `git diff --numstat` lines into added and
// removed; dashes (binary files) and missing fields count 0.
void add_numstat_totals(std::string_view out, GitStatus& into);

}  // namespace orvane
