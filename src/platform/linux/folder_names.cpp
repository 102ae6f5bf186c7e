#include "platform/folder_names.h"

namespace orvane::platform {

// Linux file names are byte strings: /home/me/Alpha and /home/me/alpha are
// different folders.
bool folder_names_ignore_case() { return false; }

}  // namespace orvane::platform
