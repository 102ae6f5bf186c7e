// One pass over a folder's entries, each seen as it stands: a link is not
// followed, a pipe is not opened. The folder itself is never a link either
// (nor, on Windows, any other reparse point): a folder that a link stands
// for, which may be any folder of the user's, has no entries here and loses
// none.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace orvane::platform {

enum class EntryKind { File, Folder, Other };  // Other: a link, pipe, socket or device

struct FolderEntry {
    std::string name;  // the entry's name: UTF-8 on Windows, the name's bytes here
    EntryKind kind = EntryKind::Other;
    std::int64_t mtime_ns = 0;  // last modification, ns since 1970
};

enum class EntryVerdict { Keep, Remove };

// Calls `visit` for every entry but "." and ".."; an entry it answers Remove
// for is deleted (a link itself, never what it names; a folder never). A
// folder that cannot be opened has no entries; one that fails part way has
// those seen so far.
void scan_folder(const std::filesystem::path& folder, const std::function<EntryVerdict(const FolderEntry&)>& visit);

// Deletes the entry `name` (not a folder) of `folder`, under the same rule:
// nothing when the folder is a link. Errors are ignored.
void remove_folder_entry(const std::filesystem::path& folder, const std::string& name);

}  // namespace orvane::platform
