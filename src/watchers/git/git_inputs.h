// What git's answer for one folder depends on, as one number: the watcher
// asks git again only when it changed, so an idle pass starts no process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace orvane {

// Most entries a working tree may have for its stamp to be taken; a larger
// tree is asked about every pass, as git reads it whole anyway.
inline constexpr std::size_t kGitStampEntries = 20000;

// The top folder of the repository that holds `folder` (the nearest folder
// with a ".git" folder), absent outside any repository.
std::optional<std::string> git_top_folder(const std::string& folder);

// Outside any repository: which folder it is and whether a ".git" stands in
// it or in any folder above it (a repository made there changes that). Inside one: its git folder (HEAD, the
// index, refs, configuration; objects and logs left out) and every entry of
// its working tree but the `ignored` paths (relative to the top folder),
// whose changes git's status does not show. Absent when no cheap stamp can
// be taken (a relative folder, a linked working tree, a tree over the
// entry bound).
std::optional<std::uint64_t> git_inputs_stamp(const std::string& folder, const std::set<std::string>& ignored);

// Whether git may run for `folder` without waiting on a pipe or device: the
// repository git would find there (through a ".git" folder, a link to one,
// or a ".git" file naming one) has HEAD, config and index as regular files
// where it has them at all, and so has the common folder a linked working
// tree names. False also for a ".git" of any other kind. True outside any
// repository.
bool git_repository_files_regular(const std::string& folder);

// The ignored files and whole ignored folders of the repository at `top`,
// as git lists them (relative, "/"-separated).
std::set<std::string> git_ignored_paths(const std::string& top);

}  // namespace orvane
