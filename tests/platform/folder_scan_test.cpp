// One pass over a folder: each entry as it stands, and removal of what the
// visitor asks for, a folder never.
#include "platform/folder_scan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/path_text.h"
#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

TEST(ScanFolder, EntriesAsTheyStandAndRemovalOfAllButFolders) {
    test::TempDir dir;
    std::ofstream(dir / "4242-1", std::ios::binary) << "idle";
    std::ofstream(dir.path() / path_from_utf8("caf\xc3\xa9"), std::ios::binary) << "idle";
    fs::create_directory(dir / "folder");
    std::error_code link_error;
    fs::create_directory_symlink(dir / "folder", dir / "link", link_error);  // none where links cannot be made

    std::map<std::string, EntryKind> seen;
    scan_folder(dir.path(), [&](const FolderEntry& e) {
        seen[e.name] = e.kind;
        EXPECT_GT(e.mtime_ns, 0);
        return EntryVerdict::Remove;
    });
    std::map<std::string, EntryKind> expected = {
        {"4242-1", EntryKind::File}, {"caf\xc3\xa9", EntryKind::File}, {"folder", EntryKind::Folder}};
    if (!link_error) expected["link"] = EntryKind::Other;
    EXPECT_EQ(seen, expected);
    // Files and the link went; the folder, and what the link named, stay.
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"folder"});
}

TEST(ScanFolder, MissingFolderHasNoEntries) {
    test::TempDir dir;
    int calls = 0;
    scan_folder(dir / "missing", [&](const FolderEntry&) {
        ++calls;
        return EntryVerdict::Keep;
    });
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace orvane::platform
