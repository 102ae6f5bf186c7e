// How the file system compares folder names: Windows treats Work and work as
// one folder, Linux as two.
#pragma once

namespace orvane::platform {

// True where two folder names that differ only in letter case name the
// same folder, so a name bound to one must show for the other.
bool folder_names_ignore_case();

// True where a backslash separates folders as the slash does (Windows);
// elsewhere it is a character of a folder's name.
bool backslash_separates_folders();

}  // namespace orvane::platform
