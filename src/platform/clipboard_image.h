// Whether the system clipboard offers an image: one of the types its owner
// advertises (X11 TARGETS) is image/*.
#pragma once
#include <string_view>

namespace orvane::platform {

bool clipboard_offers_image();

// The rule over the advertised types, one per line.
bool targets_include_image(std::string_view targets);

}  // namespace orvane::platform
