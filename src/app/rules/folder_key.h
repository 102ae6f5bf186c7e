// The key under which a custom tab name is bound to a folder, and the name a
// tab shows for its folder.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace orvane {

// The normalised form of a folder: Unicode white space and surrounding double
// quotes removed, forward slashes turned into backslashes, trailing
// backslashes dropped while more than 3 bytes remain, then, with
// `fold_case`, Unicode lower-casing. Pure; never fails.
std::string folder_key(std::string_view folder, bool fold_case);

// The key under this file system's rule: letter case folded only where
// folder names ignore it (Windows), kept exactly here.
std::string folder_key(std::string_view folder);

// The name bound to the folder's key, else the folder's last part as the tab
// reported it (trailing slashes and backslashes removed).
std::string folder_display_name(const std::string& folder, const std::map<std::string, std::string>& tab_names);

}  // namespace orvane
