// The key under which a custom tab name is bound to a folder, and the name a
// tab shows for its folder.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The normalised form of a folder: Unicode white space and surrounding double
// quotes removed, forward slashes turned into backslashes, trailing
// backslashes dropped while more than 3 bytes remain, then, with
// `fold_case`, Unicode lower-casing. Pure; never fails.
std::string folder_key(std::string_view folder, bool fold_case);

// Where a backslash is a character of a name (`backslash_separates` false):
// white space and surrounding quotes removed, trailing slashes dropped while
// more than the root "/" remains, backslashes kept. Pure; never fails.
std::string folder_key(std::string_view folder, bool fold_case, bool backslash_separates);

// The key under this file system's rule: letter case folded only where
// folder names ignore it (Windows), kept exactly here; on Linux the slash
// alone separates.
std::string folder_key(std::string_view folder);

// Every key of `tab_names` that names the folder: its own key first, then
// keys written by hand (other slashes, case, a trailing slash) and, on
// Linux, keys of the backslash form earlier versions wrote.
std::vector<std::string> keys_naming(const std::map<std::string, std::string>& tab_names, std::string_view folder);

// The folder's last part as the tab reported it, trailing separators
// removed; the root "/" where only slashes make the folder.
std::string folder_last_part(std::string_view folder, bool backslash_separates);

// The name bound to the folder (keys_naming's first), else its last part.
std::string folder_display_name(const std::string& folder, const std::map<std::string, std::string>& tab_names);

}  // namespace orvane
