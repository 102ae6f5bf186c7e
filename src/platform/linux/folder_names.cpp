#include "platform/folder_names.h"

namespace orvane::platform {

// Linux file names are byte strings: /home/me/Alpha and /home/me/alpha are
// different folders.
bool folder_names_ignore_case() { return false; }

// Only the slash separates: a\b is one folder named with a backslash.
bool backslash_separates_folders() { return false; }

}  // namespace orvane::platform
