#include "platform/folder_names.h"

namespace orvane::platform {

// NTFS and FAT keep a name's case but find the file under any case:
// C:\Work and c:\work are one folder.
bool folder_names_ignore_case() { return true; }

// Both slashes separate: C:/Work and C:\Work are one folder.
bool backslash_separates_folders() { return true; }

}  // namespace orvane::platform
