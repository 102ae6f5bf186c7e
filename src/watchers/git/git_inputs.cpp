/*
 * Finds a folder's repository and decides whether git may run there and whether it needs to. Each
 * function walks from the folder up to the root and looks at every level's ".git" entry without
 * following links. git_inputs_stamp folds the folder's identity, each level's ".git" kind and the
 * stamps of the git folder and working tree into one number. The working-tree stamp leaves out the
 * paths that git_ignored_paths returns.
 */
#include "watchers/git/git_inputs.h"

#include <filesystem>
#include <system_error>

#include "platform/file_read.h"
#include "platform/file_stamp.h"
#include "platform/path_text.h"
#include "platform/tree_stamp.h"
#include "watchers/git/git_command.h"

namespace orvane {

namespace {

namespace fs = std::filesystem;

// Each value is xor-ed in and the hash is then multiplied and offset, so the same values mixed in
// another order give another number.
void mix(std::uint64_t& h, std::uint64_t v) { h = (h ^ v) * 1099511628211ull + 0x9e3779b97f4a7c15ull; }

fs::file_type kind_of(const fs::path& p) {
    std::error_code ec;
    // Does not follow links; an error reads as none, which absent treats as missing.
    return fs::symlink_status(p, ec).type();
}

bool absent(fs::file_type t) { return t == fs::file_type::not_found || t == fs::file_type::none; }

}  // namespace

std::optional<std::string> git_top_folder(const std::string& folder) {
    const fs::path start = platform::path_from_utf8(folder);
    if (folder.empty() || !start.is_absolute()) return std::nullopt;
    for (fs::path dir = start;; dir = dir.parent_path()) {
        // Only a real ".git" folder counts; a ".git" file or link is passed over and the walk goes
        // on upward.
        if (kind_of(dir / ".git") == fs::file_type::directory) return platform::path_to_utf8(dir);
        // The root is its own parent, which ends the walk.
        if (dir == dir.parent_path()) return std::nullopt;
    }
}

namespace {

// Regular, or absent; a link counts as what it names (HEAD may be one).
bool regular_or_absent(const fs::path& p) {
    std::error_code ec;
    // fs::status follows links, so a link to a FIFO fails here.
    const auto t = fs::status(p, ec).type();
    return absent(t) || t == fs::file_type::regular;
}

// The folder a ".git" file or "commondir" file names, relative to `base`.
std::optional<fs::path> named_folder(const fs::path& file, const fs::path& base, std::string_view prefix) {
    auto read = platform::read_regular_file(file, {4096, false});
    // commondir is read with an empty prefix, which every file matches.
    if (!read.bytes || !read.bytes->starts_with(prefix)) return std::nullopt;
    std::string rest = read.bytes->substr(prefix.size());
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
    if (rest.empty()) return std::nullopt;
    fs::path named = platform::path_from_utf8(rest);
    // A relative name is joined to `base`: the folder holding the ".git" file, or the git folder
    // for commondir.
    return named.is_absolute() ? named : base / named;
}

bool git_folder_files_regular(const fs::path& git_dir) {
    std::error_code ec;
    if (fs::status(git_dir, ec).type() != fs::file_type::directory) return false;
    for (const char* name : {"HEAD", "config", "index", "commondir"})
        if (!regular_or_absent(git_dir / name)) return false;
    // kind_of does not follow links, so the common folder is checked only when commondir is itself
    // a regular file.
    if (kind_of(git_dir / "commondir") == fs::file_type::regular) {
        auto common = named_folder(git_dir / "commondir", git_dir, "");
        if (!common || fs::status(*common, ec).type() != fs::file_type::directory) return false;
        for (const char* name : {"HEAD", "config"})
            if (!regular_or_absent(*common / name)) return false;
    }
    return true;
}

}  // namespace

bool git_repository_files_regular(const std::string& folder) {
    const fs::path start = platform::path_from_utf8(folder);
    if (folder.empty() || !start.is_absolute()) return false;
    for (fs::path dir = start;; dir = dir.parent_path()) {
        const auto kind = kind_of(dir / ".git");
        // A ".git" link is checked through the folder it points at.
        if (kind == fs::file_type::directory || kind == fs::file_type::symlink) return git_folder_files_regular(dir / ".git");
        if (kind == fs::file_type::regular) {
            auto named = named_folder(dir / ".git", dir, "gitdir: ");
            return named && git_folder_files_regular(*named);
        }
        // Any other kind, such as a FIFO or device named ".git", fails.
        if (!absent(kind)) return false;
        // No ".git" all the way up: git finds no repository to read.
        if (dir == dir.parent_path()) return true;
    }
}

std::optional<std::uint64_t> git_inputs_stamp(const std::string& folder, const std::set<std::string>& ignored) {
    const fs::path start = platform::path_from_utf8(folder);
    if (folder.empty() || !start.is_absolute()) return std::nullopt;
    std::uint64_t h = 1469598103934665603ull;
    // The folder itself: whether it is there, and which folder it is.
    if (auto s = platform::file_stamp(start)) {
        // A missing folder mixes in nothing here.
        mix(h, s->device);
        mix(h, s->file_id);
    }
    for (fs::path dir = start;; dir = dir.parent_path()) {
        const auto kind = kind_of(dir / ".git");
        // Every level's kind goes in, so a ".git" appearing anywhere above changes the number.
        mix(h, static_cast<std::uint64_t>(kind));
        if (kind == fs::file_type::directory) {
            auto meta = platform::tree_stamp(dir / ".git", {{"objects", "logs"}, {}}, kGitStampEntries);
            auto tree = platform::tree_stamp(dir, {{".git"}, ignored}, kGitStampEntries);
            if (!meta || !tree) return std::nullopt;
            mix(h, *meta);
            mix(h, *tree);
            return h;
        }
        // A ".git" file points elsewhere (a linked working tree or a
        // submodule); a link could point anywhere.
        if (!absent(kind)) return std::nullopt;
        if (dir == dir.parent_path()) return h;
    }
}

std::set<std::string> git_ignored_paths(const std::string& top) {
    std::set<std::string> out;
    const GitGuard guard = guard_git_folder(top);
    if (!guard.ok) return out;
    // --directory lists a wholly ignored folder once, with a trailing "/" that the loop strips.
    auto r = run_git(top, {"ls-files", "-z", "--others", "--ignored", "--exclude-standard", "--directory"}, guard);
    // On failure the set is empty, so the stamp leaves nothing out.
    if (!r.success()) return out;
    std::size_t at = 0;
    while (at < r.out.size()) {
        std::size_t end = r.out.find('\0', at);
        if (end == std::string::npos) end = r.out.size();
        std::string path = r.out.substr(at, end - at);
        if (!path.empty() && path.back() == '/') path.pop_back();
        if (!path.empty()) out.insert(std::move(path));
        at = end + 1;
    }
    return out;
}

}  // namespace orvane
