// Opening a file, folder or address with the desktop's default handler, and
// starting a program without waiting for it.
#pragma once
#include <string>

namespace orvane::platform {

// Hands the target to the default handler without waiting; false when the
// handler could not be started. What the handler then does is not watched.
bool open_with_default_handler(const std::string& target);

}  // namespace orvane::platform
