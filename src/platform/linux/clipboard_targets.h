// The clipboard's owner advertises what it holds as X11 TARGETS.
#pragma once
#include <string_view>

namespace orvane::platform {

// Whether any of the advertised types, one per line, is image/*.
bool targets_include_image(std::string_view targets);

}  // namespace orvane::platform
